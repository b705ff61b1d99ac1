#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct mosquitto;

// Where and as whom a client reaches the broker.
struct TBrokerAccount {
    QString host;
    int port = 0;
    QString user;
    QString password;
    bool tls = false;
    int keepAliveSeconds = 10;  // the broker declares a silent client gone after 1.5 times this
    // A lasting session: the broker keeps the client's subscriptions and its QoS 1 messages
    // while it is away (across the broker's restarts where the broker keeps its sessions).
    bool keepSession = false;
};

struct TMqttMessage {
    QByteArray topic;
    QByteArray payload;
    int qos = 0;
    bool retain = false;
};

// What the client reports, each called on its own network thread: the owner passes it on to
// its thread (a queued call) and never blocks in it.
struct TMqttHandlers {
    std::function<void()> connected;            // subscribed again; publish what must be there
    std::function<void(QString)> disconnected;  // why
    std::function<void(QString)> refused;       // the broker's reason (a wrong password...)
    std::function<void(const TMqttMessage&)> message;
    std::function<void(int)> published;  // the broker took the QoS 1 message of this id
};

// One connection to an MQTT broker (libmosquitto) with a network thread of its own, so a
// caller's publish only queues the message and never waits for the network. The thread
// connects, reconnects with a back-off from 1 s doubling to 30 s while the broker is away, and
// subscribes again on each connection. On destruction the connection ends cleanly (no last
// will), after sending finalMessage when one is set and the broker is there.
class TMqttClient {
public:
    TMqttClient(const QString& clientId, const TBrokerAccount& account,
                std::optional<TMqttMessage> lastWill, std::vector<QString> subscriptions,
                TMqttHandlers handlers);
    ~TMqttClient();
    TMqttClient(const TMqttClient&) = delete;
    TMqttClient& operator=(const TMqttClient&) = delete;

    // Starts the network thread. Apart from construction, so that handlers that reach the
    // client through their owner find it in place when the first connection comes.
    void start();

    // Queues a message; the id of a QoS 1 message (for published), or nullopt when the client
    // is not connected (the message is dropped: the caller resends on connected).
    std::optional<int> publish(const TMqttMessage& message);
    void setFinalMessage(TMqttMessage message);
    bool connected() const { return fConnected; }
    // Blocks until the client is connected or the time is up; true when connected. For a
    // program on its way out only: it holds the caller's thread.
    bool waitConnected(std::chrono::milliseconds time);

private:
    void run(std::stop_token stop);
    bool waitBackOff(std::stop_token stop, int seconds);
    void goodbye();
    static void onConnect(mosquitto*, void* self, int rc);
    static void onDisconnect(mosquitto*, void* self, int rc);
    static void onMessage(mosquitto*, void* self, const struct mosquitto_message* message);
    static void onPublish(mosquitto*, void* self, int mid);

    struct Deleter {
        void operator()(mosquitto* client) const;
    };
    std::unique_ptr<mosquitto, Deleter> fClient;
    TBrokerAccount fAccount;
    std::vector<QString> fSubscriptions;
    TMqttHandlers fHandlers;
    std::atomic<bool> fConnected{false};
    std::mutex fMutex;
    std::condition_variable_any fWake;
    std::optional<TMqttMessage> fFinal;
    int fFinalId = -1;  // the final message's id, on the network thread
    bool fFinalConfirmed = false;
    std::jthread fThread;  // last: stopped and joined before the members it uses go
};
