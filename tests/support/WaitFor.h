#pragma once

#include <functional>

// Waits until condition holds, for at most timeoutMs: the condition is asked at once and then
// again every pollMs until the deadline, this process's events being handled meanwhile (a window
// painted, a process's output read). True as soon as it holds, false when the time ran out.
//
// Tests wait on what they can see of the program this way, never for a fixed time: a fast run
// goes on at once, a slow one (a sanitizer build, a busy machine) still gets the whole time.
// Spawning a process to ask (a screen grab, xdotool) takes a longer pollMs.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs, int pollMs = 10);
