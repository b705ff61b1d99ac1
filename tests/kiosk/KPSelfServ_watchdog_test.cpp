#include <gtest/gtest.h>

#include <csignal>

#include "support/KioskProcess.h"

// Started by a service manager with a watchdog, the kiosk answers it once it serves customers.
TEST(KioskWatchdog, TheKioskAnswersTheServiceManagersWatchdog) {
    KioskFolder folder;
    KioskProcess kiosk(folder);
    kiosk.environment().insert(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("2000000"));
    kiosk.start();
    ASSERT_TRUE(kiosk.waitFor("READY=1", 30000)) << kiosk.output().toStdString();
    EXPECT_TRUE(kiosk.waitFor("WATCHDOG=1", 5000)) << kiosk.output().toStdString();
    kiosk.signal(SIGTERM);
    EXPECT_TRUE(kiosk.waitForExit(5000));
}
