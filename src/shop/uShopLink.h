#pragma once

#include <QObject>
#include <map>
#include <memory>
#include <mutex>

#include "shop/uKioskState.h"
#include "shop/uShopSettings.h"

class TMqttClient;

// A kiosk's link to its shop: its state for the staff, its events, their acknowledgements.
// The kiosk's screens fake it in tests; TMqttShopLink is the broker's.
class TShopLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The newest state replaces the one before; it stands until the next (retained).
    virtual void publishState(const TKioskState& state) = 0;
    // Each event reaches the staff at least once, however long the broker is away meanwhile.
    virtual void publishEvent(const TKioskEvent& event) = 0;

signals:
    // Staff answered an event of this kiosk (on the link's owner's thread).
    void acknowledged(const TShopAck& ack);
    // The broker is reachable, or not.
    void connectionChanged(bool connected);
};

// The link through the shop's MQTT broker. Publishing hands the message to the network thread
// and returns: the scan that changed the state does not wait for the broker. While the broker
// is away the kiosk goes on; on each connection the newest state is published again and every
// event the broker has not confirmed is sent again with its id, so a receiver drops repeats.
// The last will marks the kiosk offline when it dies or loses the network; a clean end
// publishes offline itself.
class TMqttShopLink : public TShopLink {
    Q_OBJECT
public:
    // site and settings.name are made safe for the topics here.
    TMqttShopLink(const TShopSettings& settings, const QString& site, QObject* parent = nullptr);
    ~TMqttShopLink() override;

    void publishState(const TKioskState& state) override;
    void publishEvent(const TKioskEvent& event) override;

    QString stateTopic() const { return fStateTopic; }
    bool connected() const;
    // Blocks until connected, for a program on its way out; true when connected.
    bool waitConnected(int milliseconds);

private:
    void onConnected();
    void onPublished(int messageId);
    void onMessage(const QByteArray& topic, const QByteArray& payload);
    void sendPending(const QString& eventId, const QByteArray& payload);

    QString fStateTopic;
    QString fEventTopic;
    QString fAckTopic;
    std::mutex fMutex;  // the owner's thread and the network thread share what follows
    QByteArray fState;  // the newest state, sent again on each connection
    std::map<QString, QByteArray> fUnconfirmed;  // events by id, until the broker takes them
    std::map<int, QString> fInFlight;            // message id -> event id
    std::unique_ptr<TMqttClient> fClient;        // last: its thread ends before the above go
};

// The broker link that the settings ask for: none when Broker= is empty.
std::unique_ptr<TShopLink> MakeShopLink(const TShopSettings& settings, const QString& siteName,
                                        QObject* parent = nullptr);
