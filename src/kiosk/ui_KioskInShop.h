#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;
class Tdm;
class TShopLink;
class TShopPresence;

// The kiosk in its shop, when data/Shop.ini names a broker: what it does goes to the shop's
// staff (TShopPresence over TMqttShopLink), and when staff answer the call the kiosk shows,
// its customer reads and hears "A member of staff is on the way". Without a broker it does
// nothing, and a Shop.ini it cannot read leaves the kiosk alone too (logged).
class TKioskInShop : public QObject {
    Q_OBJECT
public:
    TKioskInShop(Tdm& dm, QWidget& screen);
    ~TKioskInShop() override;

    bool linked() const { return fLink != nullptr; }

private:
    void showStaffOnTheWay();

    QWidget& fScreen;
    std::unique_ptr<TShopLink> fLink;
    std::unique_ptr<TShopPresence> fPresence;
    QPointer<QLabel> lbStaffOnTheWay;  // goes with the dialog it stood over
};

// A start that failed (no database, the engine missing, the schema update refused): a kiosk with
// a broker tells its shop it is out of order, and that stays on its state topic after the
// program ends. The database cannot name the site here: the topics take Shop.ini's Site=, which
// a shop sets so that this lands on the kiosk's own tile. Waits for the broker a few seconds at
// most; never raises.
void ReportOutOfOrder(const QString& dataFolder, const QString& reason) noexcept;

// The customer's answer to a call for help, in the customer's language.
QString StaffOnTheWayText();
