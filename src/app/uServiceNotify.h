#pragma once

#include <QByteArray>
#include <memory>

class QTimer;

// Tells the service manager that started the program how it is doing, when it asked to be
// told ($NOTIFY_SOCKET): "READY=1" once the kiosk serves customers, "STOPPING=1" on the way
// out, "STATUS=..." for what it is busy with. Does nothing otherwise; never raises.
void NotifyServiceManager(const QByteArray& state) noexcept;

// The service manager's watchdog ($WATCHDOG_USEC, WatchdogSec= of the unit): "WATCHDOG=1" sent
// from the event loop at half the interval, so a kiosk whose loop hangs (a frozen screen) stops
// sending and the service manager restarts it. Nothing without a watchdog, or when the watchdog
// is meant for another process ($WATCHDOG_PID).
class TServiceWatchdog {
public:
    TServiceWatchdog();
    ~TServiceWatchdog();
    TServiceWatchdog(const TServiceWatchdog&) = delete;
    TServiceWatchdog& operator=(const TServiceWatchdog&) = delete;

    // The interval the manager asked for in milliseconds; 0 when it asked for none.
    static qint64 intervalMs();
    bool active() const { return fTimer != nullptr; }

private:
    std::unique_ptr<QTimer> fTimer;
};
