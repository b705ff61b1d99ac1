#pragma once

#include <QString>

// Where a kiosk (or the attendant station) finds its shop's broker, from data/Shop.ini:
//   [Shop]
//   Broker=host:port   (empty: the kiosk stands alone, as without the file)
//   Name=              the kiosk's name in the shop; its broker user name too
//   User= Password=    the broker's account
//   Tls=true|false
//   Site=              the shop's name in the topics; empty: the site's name made safe
struct TShopSettings {
    QString host;
    int port = 0;
    QString name;
    QString user;
    QString password;
    bool tls = false;
    QString site;

    bool enabled() const { return !host.isEmpty(); }
};

inline constexpr int MqttPort = 1883;
inline constexpr int MqttTlsPort = 8883;

// The settings of the data folder. A missing file is written laid out with Broker= empty, so
// the shop finds every key to fill in. A Broker= that cannot be read throws with its text.
TShopSettings LoadShopSettings(const QString& dataFolder);

// Reads the file itself, without laying one out.
TShopSettings ReadShopSettings(const QString& path);

// "host:port" as Shop.ini holds it; the port defaults to MQTT's (TLS's with tls).
void ParseBroker(const QString& text, bool tls, QString& host, int& port);

// A name as one level of a topic: letters, digits, '-' and '_' kept, every other run of
// characters one '-', so no '/', '+' or '#' of a site's or kiosk's name reaches a topic.
QString TopicSafe(const QString& text);

// The topics of one kiosk, and the filters the station reads them all with. A site of "+"
// reads every site of the broker.
struct TShopTopics {
    static QString state(const QString& site, const QString& kiosk);
    static QString event(const QString& site, const QString& kiosk);
    static QString ack(const QString& site, const QString& kiosk);
    static QString allStates(const QString& site) { return state(site, QStringLiteral("+")); }
    static QString allEvents(const QString& site) { return event(site, QStringLiteral("+")); }
    // The site and kiosk of a kiosk's topic; false when topic is none.
    static bool split(const QString& topic, QString& site, QString& kiosk);
};
