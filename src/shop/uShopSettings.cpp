/*
 * Reads the kiosk's [Shop] section from Shop.ini, writing a commented template first when the file
 * is missing, and builds the topic names that kiosks and stations share. ParseBroker turns Broker=
 * into host and port, TopicSafe reduces a name to one topic level, and TShopTopics builds and
 * splits shop/<site>/kiosk/<kiosk>/<leaf>.
 */
#include "shop/uShopSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <stdexcept>

#include "app/uFiles.h"

namespace {

const char* const LaidOutFile =
    "; The shop's broker this kiosk reports to. With Broker= empty the kiosk stands alone.\n"
    "[Shop]\n"
    "; host:port of the shop's MQTT broker (Eclipse Mosquitto), e.g. 192.168.1.10:1883\n"
    "Broker=\n"
    "; The kiosk's name in the shop (also its broker user name); empty: the machine's name\n"
    "Name=\n"
    "User=\n"
    "Password=\n"
    "Tls=false\n"
    "; The shop's name in the topics; empty: the site's name\n"
    "Site=\n";

QString Text(const QSettings& ini, const char* key) {
    return ini.value(QStringLiteral("Shop/") + QLatin1String(key)).toString().trimmed();
}

QString Topic(const QString& site, const QString& kiosk, const char* leaf) {
    return QStringLiteral("shop/%1/kiosk/%2/%3").arg(site, kiosk, QLatin1String(leaf));
}

}  // namespace

void ParseBroker(const QString& text, bool tls, QString& host, int& port) {
    const QString broker = text.trimmed();
    host.clear();
    port = 0;
    if (broker.isEmpty()) return;
    const qsizetype colon = broker.lastIndexOf(u':');
    host = colon < 0 ? broker : broker.left(colon);
    port = tls ? MqttTlsPort : MqttPort;
    if (colon >= 0) {
        bool ok = false;
        port = broker.mid(colon + 1).toInt(&ok);
        if (!ok || port < 1 || port > 65535 || host.isEmpty())
            throw std::runtime_error(
                ("Shop.ini: Broker=" + broker + " is not host:port").toStdString());
    }
}

TShopSettings ReadShopSettings(const QString& path) {
    const QSettings ini(path, QSettings::IniFormat);
    TShopSettings settings;
    // Tls is read first because the default port depends on it.
    settings.tls = ini.value(QStringLiteral("Shop/Tls"), false).toBool();
    ParseBroker(Text(ini, "Broker"), settings.tls, settings.host, settings.port);
    settings.name = Text(ini, "Name");
    if (settings.name.isEmpty()) settings.name = QSysInfo::machineHostName();
    settings.user = Text(ini, "User");
    // Not trimmed, unlike the other keys, so spaces in a password survive.
    settings.password = ini.value(QStringLiteral("Shop/Password")).toString();
    settings.site = Text(ini, "Site");
    return settings;
}

TShopSettings LoadShopSettings(const QString& dataFolder) {
    const QString path = IncludeSlash(dataFolder) + QStringLiteral("Shop.ini");
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        // A data folder that cannot take the file leaves the kiosk alone, as without it.
        if (file.open(QIODevice::WriteOnly | QIODevice::Text)) file.write(LaidOutFile);
    }
    return ReadShopSettings(path);
}

QString TopicSafe(const QString& text) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]+"));
    QString safe = text.trimmed();
    // Each run of other characters becomes one dash, and dashes at either end are removed. " Kiosk
    // #3 " gives Kiosk-3, while ### ends empty and gives shop.
    safe.replace(unsafe, QStringLiteral("-"));
    while (safe.startsWith(u'-')) safe.remove(0, 1);
    while (safe.endsWith(u'-')) safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("shop") : safe;
}

QString TShopTopics::state(const QString& site, const QString& kiosk) {
    return Topic(site, kiosk, "state");
}

QString TShopTopics::event(const QString& site, const QString& kiosk) {
    return Topic(site, kiosk, "event");
}

QString TShopTopics::ack(const QString& site, const QString& kiosk) {
    return Topic(site, kiosk, "ack");
}

bool TShopTopics::split(const QString& topic, QString& site, QString& kiosk) {
    const QStringList levels = topic.split(u'/');
    // Exactly five levels: shop/north/kiosk/k1/state gives site north and kiosk k1, and the leaf
    // is left to the caller.
    if (levels.size() != 5 || levels[0] != QLatin1String("shop") ||
        levels[2] != QLatin1String("kiosk"))
        return false;
    site = levels[1];
    kiosk = levels[3];
    return true;
}
