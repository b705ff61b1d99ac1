#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

#include "shop/uShopSettings.h"

// A real mosquitto of the test's own, on a free loopback port, with the shop's access list
// and a password file of the test's users. It can be stopped and started again on the same
// port, as a shop's broker that goes away and comes back.
class TTestBroker {
public:
    TTestBroker();
    ~TTestBroker();
    TTestBroker(const TTestBroker&) = delete;
    TTestBroker& operator=(const TTestBroker&) = delete;

    // Before start: a broker user and its password.
    void addUser(const QString& user, const QString& password);
    void start();
    void stop();
    int port() const { return fPort; }

    // A kiosk's (or the station's) Shop.ini for this broker; the name is the user name.
    TShopSettings settingsFor(const QString& user, const QString& password,
                              const QString& site = QStringLiteral("forecourt")) const;

private:
    QTemporaryDir fDir;
    int fPort = 0;
    QProcess fProcess;
    bool fHasUsers = false;
};
