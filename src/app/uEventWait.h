#pragma once

// Lets ms milliseconds pass on a local event loop, so timers, sockets and windows stay alive
// meanwhile; ends early when a stop is requested. The one way the kiosk and its terminal
// service wait in the middle of their own work.
void WaitOnEventLoop(int ms);
