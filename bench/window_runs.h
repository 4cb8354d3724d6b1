// The real program under Xvfb: its idle cost, and the traced build's frame stamps from exec on.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "bench/display_reads.h"

namespace figures {

// VmRSS of a running process in MiB; negative when it cannot be read.
double resident_mib(int pid);

// CPU time of a process and all its threads in nanoseconds; negative when it cannot be read.
long long cpu_ns(int pid);

struct idle_run {
  double cpu_percent = 0;            // CPU time over the wall time measured, of one core
  double reference_cpu_percent = 0;  // the reference loop's, over as long a span just before
  double seconds = 0;                // the wall time measured
  double resident_mib = 0;
  reads_count reads;  // the program's empty reads of the display, after the CPU span
  std::string why;    // empty when measured
};

// Runs `reference` (a bare SDL2 drawing loop, window "Reference loop") and then `program` (window
// "Plurimetra"), each let settle and its CPU time taken over `span`; the program's window must
// still be open and not paused at the end. Then counts the program's empty reads of `display`
// over `reads_span` at `passes_per_second`.
idle_run measure_idle(const std::string& program, const std::string& reference,
                      const std::vector<std::string>& env, const std::string& display,
                      std::chrono::milliseconds span, std::chrono::milliseconds reads_span,
                      double passes_per_second);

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
