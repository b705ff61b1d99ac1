/*
 * Sends state lines as single datagrams to the Unix socket named in NOTIFY_SOCKET and feeds the
 * service manager's watchdog from the event loop. TServiceWatchdog reads the interval once, when
 * it is constructed; its own timer then sends "WATCHDOG=1" every half interval, so the pings stop
 * when the loop stops running timers or the object is destroyed.
 */
#include "app/uServiceNotify.h"

#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>

void NotifyServiceManager(const QByteArray& state) noexcept {
    const QByteArray path = qgetenv("NOTIFY_SOCKET");
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path) return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (address.sun_path[0] == '@') address.sun_path[0] = '\0';  // an abstract socket
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size()));
    ::sendto(fd, state.constData(), size_t(state.size()), MSG_NOSIGNAL,
             reinterpret_cast<const sockaddr*>(&address), length);
    ::close(fd);
}

qint64 TServiceWatchdog::intervalMs() {
    const QByteArray pid = qgetenv("WATCHDOG_PID");
    if (!pid.isEmpty() && pid.toLongLong() != ::getpid()) return 0;
    const qint64 usec = qgetenv("WATCHDOG_USEC").toLongLong();
    // 30000000 µs becomes 30000 ms; anything under 1000 µs rounds up to 1 ms rather than to 0,
    // which would mean no watchdog.
    return usec > 0 ? std::max<qint64>(usec / 1000, 1) : 0;
}

TServiceWatchdog::TServiceWatchdog() {
    const qint64 interval = intervalMs();
    if (interval == 0) return;
    fTimer = std::make_unique<QTimer>();
    QObject::connect(fTimer.get(), &QTimer::timeout, [] { NotifyServiceManager("WATCHDOG=1"); });
    fTimer->start(int(std::max<qint64>(interval / 2, 1)));
    NotifyServiceManager("WATCHDOG=1");
}

// Defined here, where QTimer is a complete type, as the unique_ptr's deleter needs it.
TServiceWatchdog::~TServiceWatchdog() = default;
