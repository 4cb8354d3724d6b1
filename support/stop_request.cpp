/*
 * Turns a caught signal into a flag that waiting loops poll. Nothing here clears the flag, so
 * after a stop each later sleep_for returns false at once.
 */
#include "support/stop_request.h"

#include <signal.h>

#include <algorithm>
#include <thread>

namespace x_support {

namespace {

volatile sig_atomic_t stop_signal = 0;

void on_stop_signal(int sig) { stop_signal = sig; }

}  // namespace

bool stop_requested() { return stop_signal != 0; }

void install_stop_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

bool sleep_for(std::chrono::milliseconds duration) {
  using clock_type = std::chrono::steady_clock;
  const auto deadline = clock_type::now() + duration;
  while (!stop_requested()) {
    const auto left = deadline - clock_type::now();
    if (left <= clock_type::duration::zero()) return true;
    // Slices of at most 50 ms bound how late a stop is noticed, as the library sleep does not look
    // at the flag; 120 ms becomes about 50, 50 and 20.
    std::this_thread::sleep_for(
        std::min<clock_type::duration>(left, std::chrono::milliseconds(50)));
  }
  return false;
}

}  // namespace x_support
