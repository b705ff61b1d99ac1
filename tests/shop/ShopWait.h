#pragma once

#include <gtest/gtest.h>

#include "TestBroker.h"
#include "support/WaitFor.h"

// Waits, running the event loop, until done() holds; fails the test naming what it waited for
// when the deadline passes first.
inline bool WaitFor(const std::function<bool()>& done, const char* what, int milliseconds = 10000) {
    if (WaitFor(done, milliseconds)) return true;
    ADD_FAILURE() << "Timed out waiting for " << what;
    return false;
}
