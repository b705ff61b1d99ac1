#pragma once

#include <QFrame>

#include "shop/uShopFloor.h"

class QLabel;

// One kiosk on the attendant station: its name, its state in colour and words, how long it has
// been so, and its sale's total.
class TKioskTileView : public QFrame {
    Q_OBJECT
public:
    explicit TKioskTileView(const QString& kiosk, QWidget* parent = nullptr);
    void show(const TKioskTile& tile, const QDateTime& now);

    QString stateText() const;

private:
    QLabel* lbName;
    QLabel* lbState;
    QLabel* lbFor;
    QLabel* lbTotal;
};

// The colour of a state on the station: calls warm, trouble red, rest cool.
QColor KioskStateColour(TKioskStateKind kind);
// "12 s", "4 min", "1 h 05 min": how long a kiosk has been as it is.
QString DurationText(qint64 seconds);
// What a tile says of a kiosk's state, in words: "Payment in doubt", "Assistance called -
// staff on the way", "Waiting for an age check: Cider 500ml".
QString KioskTileText(const TKioskState& state);
