#include "shop/uShopLink.h"

#include <QMetaObject>

#include "app/uLog.h"
#include "shop/uMqttClient.h"

namespace {

TBrokerAccount AccountOf(const TShopSettings& settings) {
    TBrokerAccount account;
    account.host = settings.host;
    account.port = settings.port;
    account.user = settings.user;
    account.password = settings.password;
    account.tls = settings.tls;
    return account;
}

constexpr int AtLeastOnce = 1;

}  // namespace

TMqttShopLink::TMqttShopLink(const TShopSettings& settings, const QString& site, QObject* parent)
    : TShopLink(parent) {
    const QString safeSite = TopicSafe(site);
    const QString kiosk = TopicSafe(settings.name);
    fStateTopic = TShopTopics::state(safeSite, kiosk);
    fEventTopic = TShopTopics::event(safeSite, kiosk);
    fAckTopic = TShopTopics::ack(safeSite, kiosk);
    fState = KioskStateJson(TKioskState{});
    const TMqttMessage offline{fStateTopic.toUtf8(), OfflineStateJson(), AtLeastOnce, true};
    TMqttHandlers handlers;
    // The network thread reports; the state and the events it resends are under the mutex, and
    // what the owner sees is queued to the owner's thread.
    handlers.connected = [this] {
        onConnected();
        QMetaObject::invokeMethod(this, [this] { emit connectionChanged(true); });
    };
    handlers.disconnected = [this](const QString& why) {
        WriteLog(QStringLiteral("The shop's broker is away: ") + why, 0);
        QMetaObject::invokeMethod(this, [this] { emit connectionChanged(false); });
    };
    handlers.refused = [](const QString& why) {
        WriteLog(QStringLiteral("The shop's broker refused the kiosk: ") + why, 0);
    };
    handlers.published = [this](int id) { onPublished(id); };
    handlers.message = [this](const TMqttMessage& message) {
        onMessage(message.topic, message.payload);
    };
    fClient = std::make_unique<TMqttClient>(QStringLiteral("kiosk-") + kiosk, AccountOf(settings),
                                            offline, std::vector<QString>{fAckTopic},
                                            std::move(handlers));
    fClient->setFinalMessage(offline);
    fClient->start();
}

TMqttShopLink::~TMqttShopLink() = default;

bool TMqttShopLink::connected() const {
    return fClient->connected();
}

bool TMqttShopLink::waitConnected(int milliseconds) {
    return fClient->waitConnected(std::chrono::milliseconds(milliseconds));
}

void TMqttShopLink::publishState(const TKioskState& state) {
    const QByteArray json = KioskStateJson(state);
    // Under the lock, so a connection made meanwhile cannot publish an older state after it.
    // Not connected: the state waits in fState for the next connection.
    const std::lock_guard lock(fMutex);
    if (json == fState) return;
    fState = json;
    // A kiosk out of order stays so after it ends, until someone mends it; any other ends
    // offline.
    const bool lasting = state.kind == TKioskStateKind::OutOfOrder;
    fClient->setFinalMessage(
        {fStateTopic.toUtf8(), lasting ? json : OfflineStateJson(), AtLeastOnce, true});
    fClient->publish({fStateTopic.toUtf8(), json, AtLeastOnce, true});
}

void TMqttShopLink::publishEvent(const TKioskEvent& event) {
    const QByteArray json = KioskEventJson(event);
    {
        const std::lock_guard lock(fMutex);
        fUnconfirmed[event.id] = json;
    }
    sendPending(event.id, json);
}

void TMqttShopLink::sendPending(const QString& eventId, const QByteArray& payload) {
    const std::lock_guard lock(fMutex);
    // The id is recorded under the same lock as the publish, so a confirmation that comes back
    // at once finds it.
    if (const auto id = fClient->publish({fEventTopic.toUtf8(), payload, AtLeastOnce, false}))
        fInFlight[*id] = eventId;
}

void TMqttShopLink::onConnected() {
    std::map<QString, QByteArray> unconfirmed;
    {
        const std::lock_guard lock(fMutex);
        fClient->publish({fStateTopic.toUtf8(), fState, AtLeastOnce, true});
        unconfirmed = fUnconfirmed;
        fInFlight.clear();
    }
    for (const auto& [id, payload] : unconfirmed) sendPending(id, payload);
}

void TMqttShopLink::onPublished(int messageId) {
    const std::lock_guard lock(fMutex);
    const auto sent = fInFlight.find(messageId);
    if (sent == fInFlight.end()) return;
    fUnconfirmed.erase(sent->second);
    fInFlight.erase(sent);
}

void TMqttShopLink::onMessage(const QByteArray& topic, const QByteArray& payload) {
    if (topic != fAckTopic.toUtf8()) return;
    try {
        const TShopAck ack = ParseShopAck(payload);
        QMetaObject::invokeMethod(this, [this, ack] { emit acknowledged(ack); });
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("An acknowledgement that cannot be read: ") +
                     QString::fromUtf8(e.what()),
                 0);
    }
}

std::unique_ptr<TShopLink> MakeShopLink(const TShopSettings& settings, const QString& siteName,
                                        QObject* parent) {
    if (!settings.enabled()) return nullptr;
    const QString site = settings.site.isEmpty() ? siteName : settings.site;
    return std::make_unique<TMqttShopLink>(settings, site, parent);
}
