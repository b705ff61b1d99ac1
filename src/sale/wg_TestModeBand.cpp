/*
 * A label of fixed height that shows the test-mode text, centred in bold white type on its own
 * background colour; it starts hidden, so its owner must show it.
 */
#include "sale/wg_TestModeBand.h"

#include "payment/uTestMode.h"
#include "ui/ui_Colours.h"
#include "ui/ui_Fonts.h"

namespace {
constexpr int BandHeight = 36;
}

TTestModeBand::TTestModeBand(QWidget* parent) : QLabel(TestModeBandText, parent) {
    setObjectName(QStringLiteral("lbTestMode"));
    setFixedHeight(BandHeight);
    setAlignment(Qt::AlignCenter);
    setFont(KioskFont(KioskFace::Arial, 24, true));
    setAutoFillBackground(true);
    SetPaletteColour(*this, QPalette::Window, QColor(0xc6, 0x12, 0x12));
    SetPaletteColour(*this, QPalette::WindowText, Qt::white);
    hide();
}
