/*
 * Connects the attendant station to the broker with a lasting session, subscribes to the state and
 * event topics of its site, and feeds each message to the TShopFloor on the owner's thread.
 * Handlers run on the client's network thread, so each one that touches the monitor queues its
 * work with invokeMethod. acknowledge publishes to the calling kiosk's ack topic, and it closes
 * the call on the floor only when that message was queued.
 */
#include "shop/uShopMonitor.h"

#include <QMetaObject>

#include "app/uClock.h"
#include "app/uLog.h"
#include "shop/uMqttClient.h"

TShopMonitor::TShopMonitor(const TShopSettings& settings, TShopFloor& floor, QObject* parent)
    : QObject(parent),
      fFloor(floor),
      fSite(settings.site.isEmpty() ? QStringLiteral("+") : TopicSafe(settings.site)),
      fStation(settings.name) {
    TBrokerAccount account{settings.host, settings.port, settings.user, settings.password,
                           settings.tls};
    // Calls sent while the station is away wait for it at the broker.
    account.keepSession = true;
    TMqttHandlers handlers;
    handlers.connected = [this] {
        QMetaObject::invokeMethod(this, [this] { emit connectionChanged(true); });
    };
    handlers.disconnected = [this](const QString& why) {
        WriteLog(QStringLiteral("The shop's broker is away: ") + why, 0);
        QMetaObject::invokeMethod(this, [this] { emit connectionChanged(false); });
    };
    handlers.refused = [](const QString& why) {
        WriteLog(QStringLiteral("The shop's broker refused the station: ") + why, 0);
    };
    handlers.message = [this](const TMqttMessage& message) {
        QMetaObject::invokeMethod(this,
                                  [this, message] { received(message.topic, message.payload); });
    };
    // The station's session is found again by its id: two stations of one shop have two names.
    const QString clientId = QStringLiteral("station-") + TopicSafe(fStation);
    fClient = std::make_unique<TMqttClient>(
        clientId, account, std::nullopt,
        std::vector<QString>{TShopTopics::allStates(fSite), TShopTopics::allEvents(fSite)},
        std::move(handlers));
    fClient->start();
}

TShopMonitor::~TShopMonitor() = default;

bool TShopMonitor::connected() const {
    return fClient->connected();
}

void TShopMonitor::received(const QByteArray& topic, const QByteArray& payload) {
    const QString name = QString::fromUtf8(topic);
    QString site, kiosk;
    // Topics that are not shop/<site>/kiosk/<kiosk>/<leaf> are ignored; under the + subscription,
    // site is the kiosk's actual site.
    if (!TShopTopics::split(name, site, kiosk)) return;
    if (name.endsWith(QLatin1String("/state")))
        fFloor.stateReceived(site, kiosk, payload, Clock::instance().now());
    else if (name.endsWith(QLatin1String("/event")))
        fFloor.eventReceived(site, kiosk, payload);
}

bool TShopMonitor::acknowledge(const TShopCall& call) {
    const QByteArray ack = ShopAckJson({call.event.id, fStation});
    // QoS 1 and not retained; publish fails while the broker is away, and the floor is then left
    // as it was.
    if (!fClient->publish({TShopTopics::ack(call.site, call.kiosk).toUtf8(), ack, 1, false}))
        return false;
    fFloor.acknowledge(call.event.id);
    return true;
}
