#pragma once

#include <QObject>
#include <memory>

#include "shop/uShopFloor.h"
#include "shop/uShopSettings.h"

class TMqttClient;

// The attendant station's side of the broker: it reads every kiosk's state and events of its
// site (every site when Site= is empty) into a TShopFloor on the owner's thread, and sends
// staff's acknowledgements to the kiosk that called.
class TShopMonitor : public QObject {
    Q_OBJECT
public:
    TShopMonitor(const TShopSettings& settings, TShopFloor& floor, QObject* parent = nullptr);
    ~TShopMonitor() override;

    // Staff took the call: the kiosk is told, and the call leaves the list. False while the
    // broker is away: the call stays open.
    bool acknowledge(const TShopCall& call);
    bool connected() const;

signals:
    void connectionChanged(bool connected);

private:
    void received(const QByteArray& topic, const QByteArray& payload);

    TShopFloor& fFloor;
    QString fSite;
    QString fStation;
    std::unique_ptr<TMqttClient> fClient;
};
