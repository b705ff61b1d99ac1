#include "app/uServiceNotify.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <cstring>

namespace {

// The service manager's end of the notification socket, and the environment that names it
// and the watchdog, put back as it was.
class ServiceManagerEnd {
public:
    ServiceManagerEnd(const QByteArray& watchdogUsec, const QByteArray& watchdogPid) {
        const QByteArray path = dir_.filePath("notify").toUtf8();
        socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        qputenv("NOTIFY_SOCKET", path);
        qputenv("WATCHDOG_USEC", watchdogUsec);
        qputenv("WATCHDOG_PID", watchdogPid);
    }
    ~ServiceManagerEnd() {
        qunsetenv("NOTIFY_SOCKET");
        qunsetenv("WATCHDOG_USEC");
        qunsetenv("WATCHDOG_PID");
        ::close(socket_);
    }

    // The watchdog notices received while the event loop ran for milliseconds.
    int watchdogNotices(int milliseconds) {
        int count = 0;
        const QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            char buffer[256];
            ssize_t size;
            while ((size = ::recv(socket_, buffer, sizeof buffer, 0)) > 0)
                if (QByteArray(buffer, int(size)) == "WATCHDOG=1") ++count;
            ::usleep(5000);
        }
        return count;
    }

private:
    QTemporaryDir dir_;
    int socket_ = -1;
};

}  // namespace

// Asked for a watchdog of 200 ms, the event loop tells the service manager it lives every
// 100 ms; a watchdog meant for another process, or none, is not answered.
TEST(ServiceWatchdog, TheEventLoopAnswersItsOwnWatchdogOnly) {
    struct Case {
        QByteArray usec;
        QByteArray pid;
        bool answered;
    };
    const QByteArray self = QByteArray::number(::getpid());
    for (const Case& c : {Case{"200000", self, true}, Case{"200000", "", true},
                          Case{"200000", "1", false}, Case{"", "", false}}) {
        ServiceManagerEnd manager(c.usec, c.pid);
        const TServiceWatchdog watchdog;
        EXPECT_EQ(watchdog.active(), c.answered) << c.usec.constData() << " " << c.pid.constData();
        const int notices = manager.watchdogNotices(700);
        if (c.answered)
            EXPECT_GE(notices, 4) << "one at once, then every 100 ms";
        else
            EXPECT_EQ(notices, 0);
    }
}
