#pragma once

#include <QTimer>
#include <QWidget>
#include <map>

#include "shop/uShopFloor.h"

class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class TKioskTileView;

// The attendant station's window: a tile per kiosk and the open calls, the longest waiting
// first, with a tone and a spoken line at each new call. Staff acknowledge the selected call
// (the first when none is selected); the kiosk then tells its customer staff are on the way.
class TFmAttendant : public QWidget {
    Q_OBJECT
public:
    // acknowledge sends staff's answer; false when it could not (the broker is away).
    TFmAttendant(TShopFloor& floor, std::function<bool(const TShopCall&)> acknowledge,
                 QWidget* parent = nullptr);

    void setConnected(bool connected);
    void cmAcknowledgeClick();
    // Redraws the tiles and the calls (and their waiting times).
    void refresh();

private:
    TKioskTileView* tileOf(const QString& kiosk);

    TShopFloor& fFloor;
    std::function<bool(const TShopCall&)> fAcknowledge;
    std::map<QString, TKioskTileView*> fTiles;
    QList<TShopCall> fShownCalls;
    QTimer tmTime;
    QLabel* lbBroker = nullptr;
    QGridLayout* gdTiles = nullptr;
    QListWidget* lsCalls = nullptr;
    QPushButton* cmAcknowledge = nullptr;
};

// A call as its row in the list: "k2 - Assistance called - 1 min".
QString CallRowText(const TShopCall& call, const QDateTime& now);
