#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <algorithm>

bool WaitFor(const std::function<bool()>& condition, int timeoutMs, int pollMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (deadline.hasExpired()) return false;
        const int step = int(std::clamp<qint64>(deadline.remainingTime(), 1, pollMs));
        // Without an application object there are no events to handle, only time to let pass.
        if (QCoreApplication::instance())
            QTest::qWait(step);
        else
            QThread::msleep(step);
    }
}
