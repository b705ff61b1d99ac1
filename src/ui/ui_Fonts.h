#pragma once

#include <QFont>
#include <QString>
#include <functional>

// The faces the kiosk's screens were designed with. Each maps to an installed face with the
// same metrics, so texts keep the widths the layouts were made for.
enum class KioskFace { Arial, ArialBlack, Tahoma, SegoeUI, LucidaSansTypewriter, Bahnschrift };

// The installed family that stands in for a face.
QString KioskFamily(KioskFace face);

// A font of the face at a size in pixels (sizes on the kiosk screens are pixels, not points).
QFont KioskFont(KioskFace face, int pixelSize, bool bold = false);

// The font's size as one number, to compare or look fonts up by: its pixel size, or for a font
// sized in points, its points in hundredths.
int FontSizeKey(const QFont& font);

// The font at its own pixel size, or where it does not fit, one pixel smaller at a time down to
// smallestPixels, the first that fits (or smallestPixels).
QFont LargestFittingFont(QFont font, int smallestPixels,
                         const std::function<bool(const QFont&)>& fits);
