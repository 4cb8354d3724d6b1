// The real program under Xvfb: its idle cost, and the traced build's frame stamps from exec on.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace figures {

// VmRSS of a running process in MiB; negative when it cannot be read.
double resident_mib(int pid);

struct idle_run {
  double cpu_percent = 0;  // utime + stime over the wall time measured, of one core
  double seconds = 0;      // the wall time measured
  double resident_mib = 0;
  std::string why;  // empty when measured
};

// Starts `program`, waits for its window titled "Plurimetra", lets it settle, then takes its CPU
// time over `span`; the window must still be open and not paused at the end.
idle_run measure_idle(const std::string& program, const std::vector<std::string>& env,
                      std::chrono::milliseconds span);

struct traced_run {
  double startup_ms = 0;             // from just before the fork to the first frame's stamp
  std::vector<double> intervals_ms;  // between consecutive stamps within the span
  double resident_mib = 0;           // at the end of the run
  std::string why;                   // empty when measured
};

// Starts the traced program with a pipe as its descriptor 3 and reads the CLOCK_MONOTONIC stamps
// it writes at every present, for `span` after the first one (zero: the first stamp only).
traced_run run_traced(const std::string& program, const std::vector<std::string>& env,
                      std::chrono::milliseconds span);

}  // namespace figures
