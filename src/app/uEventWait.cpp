#include "app/uEventWait.h"

#include <QEventLoop>
#include <QTimer>

#include "app/uStopSignals.h"

namespace {

// How often a wait looks at the stop flag, which a signal handler sets without waking the
// event loop.
constexpr int StopPollMs = 20;

}  // namespace

void WaitOnEventLoop(int ms) {
    if (ms <= 0 || StopRequested()) return;
    QEventLoop loop;
    QTimer done;
    done.setSingleShot(true);
    QObject::connect(&done, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&loop] {
        if (StopRequested()) loop.quit();
    });
    done.start(ms);
    stopPoll.start(StopPollMs);
    loop.exec();
}
