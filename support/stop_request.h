// A stop asked for by SIGINT, SIGTERM or SIGHUP: waits on children and on Xvfb end early on it, so
// that a long run can be interrupted and still stop and reap everything it started.
#pragma once

#include <chrono>

namespace x_support {

// True once a stop signal has arrived after install_stop_handlers; always false before.
bool stop_requested();
// Catches SIGINT, SIGTERM and SIGHUP without SA_RESTART, so that a blocking poll returns at once.
void install_stop_handlers();
// Sleeps until the time has passed or a stop is requested; false on a stop.
bool sleep_for(std::chrono::milliseconds duration);

}  // namespace x_support
