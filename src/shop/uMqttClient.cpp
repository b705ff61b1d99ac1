/*
 * Wraps a libmosquitto client for one broker connection that is served by a thread of its own. The
 * constructor sets the options, the last will and the four callbacks; start then launches run. run
 * connects, turns mosquitto_loop until the socket fails, reports the loss, sleeps a growing
 * back-off and reconnects; on stop it calls goodbye. The callbacks run inside mosquitto_loop on
 * that thread and reach the object through the userdata pointer given to mosquitto_new. fConnected
 * is the flag publish checks from the caller's thread, while fMutex and fWake guard waitConnected,
 * the back-off sleep and fFinal.
 */
#include "shop/uMqttClient.h"

#include <mosquitto.h>

#include <QDir>
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "app/uLog.h"

namespace {

// The back-off between attempts runs 1, 2, 4, 8 and 16 s, then 30 s for every later try until one
// connects.
constexpr int FirstBackOffSeconds = 1;
constexpr int LastBackOffSeconds = 30;
// How long one turn of the network thread waits on the socket: the longest a stop waits.
constexpr int LoopMilliseconds = 100;
// How long a clean stop waits for its last message and the goodbye to leave.
constexpr auto GoodbyeTime = std::chrono::milliseconds(1500);
// The certificate directory given to mosquitto_tls_set as its CA path, so a TLS broker is checked
// against the system's certificates.
const char* const SystemCertificates = "/etc/ssl/certs";

// The library's global state, set up once for the process and never torn down while a
// client may still be destroyed at exit.
void InitLibrary() {
    // A function-local static is initialised only once, even when two clients are made on two
    // threads at the same time.
    static const int once = mosquitto_lib_init();
    (void)once;
}

// Throws with the library's own text, so a constructor that returns has every option set.
void Check(int rc, const char* what) {
    if (rc != MOSQ_ERR_SUCCESS)
        throw std::runtime_error(std::string("The shop's broker: ") + what + ": " +
                                 mosquitto_strerror(rc));
}

QString ConnackText(int rc) {
    return QString::fromUtf8(mosquitto_connack_string(rc));
}

}  // namespace

void TMqttClient::Deleter::operator()(mosquitto* client) const {
    mosquitto_destroy(client);
}

TMqttClient::TMqttClient(const QString& clientId, const TBrokerAccount& account,
                         std::optional<TMqttMessage> lastWill, std::vector<QString> subscriptions,
                         TMqttHandlers handlers)
    : fAccount(account), fSubscriptions(std::move(subscriptions)), fHandlers(std::move(handlers)) {
    InitLibrary();
    // The clean-session flag is the inverse of keepSession, and this is the userdata every
    // callback gets back as self.
    fClient.reset(mosquitto_new(clientId.toUtf8().constData(), !account.keepSession, this));
    if (!fClient) throw std::runtime_error("The shop's broker: no client could be made");
    mosquitto* client = fClient.get();
    Check(mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311), "protocol");
    // publish is called from the owner's thread while the network thread runs the loop, so the
    // library is told to lock its own state.
    Check(mosquitto_threaded_set(client, true), "threads");
    if (!account.user.isEmpty())
        Check(mosquitto_username_pw_set(client, account.user.toUtf8().constData(),
                                        account.password.toUtf8().constData()),
              "account");
    if (account.tls)
        Check(mosquitto_tls_set(client, nullptr, SystemCertificates, nullptr, nullptr, nullptr),
              "TLS");
    // Set before any connect: the broker takes the will from the CONNECT and publishes it if the
    // socket ends without a DISCONNECT.
    if (lastWill)
        Check(mosquitto_will_set(client, lastWill->topic.constData(), int(lastWill->payload.size()),
                                 lastWill->payload.constData(), lastWill->qos, lastWill->retain),
              "last will");
    mosquitto_connect_callback_set(client, &TMqttClient::onConnect);
    mosquitto_disconnect_callback_set(client, &TMqttClient::onDisconnect);
    mosquitto_message_callback_set(client, &TMqttClient::onMessage);
    mosquitto_publish_callback_set(client, &TMqttClient::onPublish);
}

void TMqttClient::start() {
    // A second call while the thread runs does nothing.
    if (!fThread.joinable()) fThread = std::jthread([this](std::stop_token stop) { run(stop); });
}

TMqttClient::~TMqttClient() {
    // The stop ends the inner loop within one LoopMilliseconds turn, and the notify cuts a
    // back-off sleep short; run then sends the goodbye before join returns.
    fThread.request_stop();
    fWake.notify_all();
    if (fThread.joinable()) fThread.join();
}

std::optional<int> TMqttClient::publish(const TMqttMessage& message) {
    if (!fConnected) return std::nullopt;
    int id = 0;
    const int rc = mosquitto_publish(fClient.get(), &id, message.topic.constData(),
                                     int(message.payload.size()), message.payload.constData(),
                                     message.qos, message.retain);
    if (rc != MOSQ_ERR_SUCCESS) return std::nullopt;
    return id;
}

bool TMqttClient::waitConnected(std::chrono::milliseconds time) {
    std::unique_lock lock(fMutex);
    // onConnect sets fConnected under fMutex before it notifies, so the predicate cannot miss a
    // connection made between its check and the wait.
    return fWake.wait_for(lock, time, [this] { return fConnected.load(); });
}

void TMqttClient::setFinalMessage(TMqttMessage message) {
    const std::lock_guard lock(fMutex);
    fFinal = std::move(message);
}

// The network thread: connect, serve the socket until it fails, wait, connect again.
void TMqttClient::run(std::stop_token stop) {
    mosquitto* client = fClient.get();
    const QByteArray host = fAccount.host.toUtf8();
    int backOff = FirstBackOffSeconds;
    bool first = true;
    while (!stop.stop_requested()) {
        // The first attempt passes host, port and keep-alive; later attempts reuse what the
        // library kept from it.
        int rc = first ? mosquitto_connect_async(client, host.constData(), fAccount.port,
                                                 fAccount.keepAliveSeconds)
                       : mosquitto_reconnect_async(client);
        first = false;
        // An attempt that fails at once skips this loop and goes straight to the back-off.
        while (rc == MOSQ_ERR_SUCCESS && !stop.stop_requested()) {
            rc = mosquitto_loop(client, LoopMilliseconds, 1);
            // Any turn that sees a connection resets the back-off, so a broker that was reached
            // once is tried again after 1 s when it goes.
            if (fConnected) backOff = FirstBackOffSeconds;
        }
        if (stop.stop_requested()) break;
        // The exchange makes this report and onDisconnect's exclusive: whichever clears the flag
        // first reports, so one loss is reported once.
        if (fConnected.exchange(false) && fHandlers.disconnected)
            fHandlers.disconnected(QString::fromUtf8(mosquitto_strerror(rc)));
        if (!waitBackOff(stop, backOff)) break;
        backOff = std::min(backOff * 2, LastBackOffSeconds);
    }
    goodbye();
}

bool TMqttClient::waitBackOff(std::stop_token stop, int seconds) {
    std::unique_lock lock(fMutex);
    // The predicate never becomes true, so only the time or the stop request ends the sleep; the
    // outer loop's stop check then ends run.
    return !fWake.wait_for(lock, stop, std::chrono::seconds(seconds), [] { return false; });
}

// A clean end: the final message and a DISCONNECT, so the broker sends no last will.
void TMqttClient::goodbye() {
    // While away there is no connection to end, so no final message is sent.
    if (!fConnected) return;
    mosquitto* client = fClient.get();
    std::optional<TMqttMessage> final;
    {
        const std::lock_guard lock(fMutex);
        final = fFinal;
    }
    // One deadline covers confirmation, draining and the close together, so a slow broker costs at
    // most 1500 ms in all.
    const auto deadline = std::chrono::steady_clock::now() + GoodbyeTime;
    const auto turn = [&] {
        return mosquitto_loop(client, LoopMilliseconds, 1) == MOSQ_ERR_SUCCESS &&
               std::chrono::steady_clock::now() < deadline;
    };
    // The broker's confirmation of the last message is read before the socket closes: a socket
    // closed on unread data ends in a reset, which loses the goodbye on the broker's side and
    // has it send the last will after all.
    if (final) {
        int id = 0;
        // Sent at QoS 1 whatever the message's own qos, since only QoS 1 brings back the
        // confirmation this loop waits for.
        if (mosquitto_publish(client, &id, final->topic.constData(), int(final->payload.size()),
                              final->payload.constData(), 1, final->retain) == MOSQ_ERR_SUCCESS) {
            fFinalId = id;
            while (!fFinalConfirmed && turn()) {
            }
        }
    }
    // Flushes what is still queued for the socket before the DISCONNECT goes out after it.
    while (mosquitto_want_write(client) && turn()) {
    }
    mosquitto_disconnect(client);
    while (turn()) {
    }
    fConnected = false;
}

void TMqttClient::onConnect(mosquitto* client, void* self, int rc) {
    auto* me = static_cast<TMqttClient*>(self);
    // A non-zero code is the broker's refusal in its CONNACK.
    if (rc != 0) {
        if (me->fHandlers.refused) me->fHandlers.refused(ConnackText(rc));
        return;  // the broker closes the socket; the thread waits and tries again
    }
    // Subscribed again on every connection at QoS 1, as a clean session starts with no
    // subscriptions.
    for (const QString& topic : me->fSubscriptions)
        mosquitto_subscribe(client, nullptr, topic.toUtf8().constData(), 1);
    {
        const std::lock_guard lock(me->fMutex);
        me->fConnected = true;
    }
    me->fWake.notify_all();
    // Called after the subscriptions are queued, so anything the handler publishes goes out after
    // them.
    if (me->fHandlers.connected) me->fHandlers.connected();
}

void TMqttClient::onDisconnect(mosquitto*, void* self, int) {
    auto* me = static_cast<TMqttClient*>(self);
    if (me->fConnected.exchange(false) && me->fHandlers.disconnected)
        me->fHandlers.disconnected(QStringLiteral("the connection ended"));
}

void TMqttClient::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* me = static_cast<TMqttClient*>(self);
    if (!me->fHandlers.message) return;
    // Topic and payload are copied into QByteArrays before the handler gets them.
    me->fHandlers.message(
        {QByteArray(message->topic),
         QByteArray(static_cast<const char*>(message->payload), message->payloadlen), message->qos,
         message->retain});
}

void TMqttClient::onPublish(mosquitto*, void* self, int mid) {
    auto* me = static_cast<TMqttClient*>(self);
    // goodbye sets fFinalId; this match lets its wait loop end on the confirmation.
    if (mid == me->fFinalId) me->fFinalConfirmed = true;
    if (me->fHandlers.published) me->fHandlers.published(mid);
}
