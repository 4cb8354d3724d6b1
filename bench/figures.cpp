// The program's figures, measured side by side in one run and printed as a table: the cost of one
// pass of the application on the headless host, and under an Xvfb of its own the real program's
// idle CPU beside that of a bare SDL2 drawing loop, its empty reads of the display connection and
// its memory, the traced build's frame pacing and its time from exec to the first frame.
// A missed target is a result, not a failure: the exit status is non-zero only when a figure could
// not be measured.
//
//   plurimetra_figures
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/headless_pass.h"
#include "bench/stats.h"
#include "bench/window_runs.h"
#include "support/child_process.h"
#include "support/stop_request.h"
#include "support/xvfb.h"

namespace {

using namespace figures;
using namespace x_support;
using std::chrono::milliseconds;

// One scripted round is 134 passes, so 500 warm-up passes cover more than three rounds and 5000
// measured ones about 37. The warm-up passes are run but not timed into the result.
constexpr int warmup_passes = 500;
constexpr int measured_passes = 5000;
constexpr milliseconds window_span{10000};
constexpr milliseconds reads_span{5000};
constexpr int startup_launches = 5;  // the pacing run's launch and four short ones

constexpr double pass_target_ms = 0.15;
constexpr double idle_cpu_target_percent = 0.6;
constexpr double idle_ratio_target = 0.4;  // of the reference loop's idle CPU
constexpr double empty_reads_target = 4;   // per idle pass
// About 16.667 ms. The interval checks compare with it, and 1000.0 / frame_ms gives back the 60
// passes per second that measure_idle is told.
constexpr double frame_ms = 1000.0 / 60.0;
constexpr double interval_median_tolerance_ms = 0.2;
constexpr double interval_p99_target_ms = 17.7;
constexpr double startup_target_ms = 50;
constexpr double resident_target_mib = 16;

// The cells are finished text. Each verdict is reached on the unrounded value before formatting,
// so a median of 0.15004 ms prints as 0.1500 ms and is still MISSED.
struct row {
  std::string figure;
  std::string measured;
  std::string target;
  std::string result;  // "ok", "MISSED", "-" (no target) or "n/a" (not measured)
};

std::string fixed(double v, int decimals, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f %s", decimals, v, unit);
  return text;
}

// The caller passes the verdict because the comparisons differ: most figures have an upper limit,
// while the median frame interval must lie within a distance of its target.
row checked(std::string figure, std::string measured, std::string target, bool ok) {
  return {std::move(figure), std::move(measured), std::move(target), ok ? "ok" : "MISSED"};
}

// Only builds the row. The exit status comes from all_measured, which main keeps separately.
row not_measured(std::string figure, std::string target, const std::string& why) {
  return {std::move(figure), "not measured (" + why + ")", std::move(target), "n/a"};
}

void print_table(const std::vector<row>& rows) {
  // The starting widths are the lengths of the headings "figure", "measured" and "target", so the
  // headings fit even above shorter cells.
  std::size_t w0 = 6, w1 = 8, w2 = 6;
  for (const row& r : rows) {
    w0 = std::max(w0, r.figure.size());
    w1 = std::max(w1, r.measured.size());
    w2 = std::max(w2, r.target.size());
  }
  // The last column is not padded, so a line ends right after its result. The figures test relies
  // on this when it looks for lines ending in " ok", " MISSED" or " n/a".
  const auto line = [&](const std::string& a, const std::string& b, const std::string& c,
                        const std::string& d) {
    // A "*" width in printf is read as an int, hence the casts from size_t.
    std::printf("%-*s  %-*s  %-*s  %s\n", static_cast<int>(w0), a.c_str(), static_cast<int>(w1),
                b.c_str(), static_cast<int>(w2), c.c_str(), d.c_str());
  };
  line("figure", "measured", "target", "result");
  line(std::string(w0, '-'), std::string(w1, '-'), std::string(w2, '-'), "------");
  for (const row& r : rows) line(r.figure, r.measured, r.target, r.result);
}

}  // namespace

// Runs the headless passes before Xvfb exists, then the window runs one after another, so the
// measured programs do not compete with each other. Rows and notes are collected on the way and
// printed together at the end, so a failure in one part still leaves the other figures in the
// table.
int main() {
  install_stop_handlers();
  std::vector<row> rows;
  std::vector<std::string> notes;
  bool all_measured = true;

  // The headless host: no window, no waiting, the application's own work only.
  const std::string pass_target = "<= " + fixed(pass_target_ms, 2, "ms");
  const pass_timing passes = time_headless_passes(warmup_passes, measured_passes);
  if (passes.why.empty()) {
    // A pass whose frame repeats the last one draws nothing; the target is for a pass that
    // draws its frame afresh.
    const double med = median(passes.drawn_ms);
    // The label gives the number of drawn passes, which can be below 5000 because repeated frames
    // are counted in their own row.
    rows.push_back(checked("headless pass, drawn, median of " + std::to_string(passes.drawn_ms.size()),
                           fixed(med, 4, "ms"), pass_target, med <= pass_target_ms));
    rows.push_back({"headless pass, drawn, 99th percentile",
                    fixed(quantile(passes.drawn_ms, 0.99), 4, "ms"), "-", "-"});
    rows.push_back({"headless pass, repeated, median of " + std::to_string(passes.repeated_ms.size()),
                    fixed(median(passes.repeated_ms), 4, "ms"), "-", "-"});
  } else {
    all_measured = false;
    rows.push_back(not_measured("headless pass, median", pass_target, passes.why));
  }

  // The target texts are built before any branch, so a figure shows the same target whether or not
  // it was measured.
  const std::string cpu_target = "<= " + fixed(idle_cpu_target_percent, 1, "%");
  const std::string ratio_target = "<= " + fixed(idle_ratio_target, 2, "");
  const std::string reads_target = "<= " + fixed(empty_reads_target, 0, "");
  // Gives "16.467 to 16.867 ms": the first number's empty unit leaves the space before "to".
  const std::string median_target = fixed(frame_ms - interval_median_tolerance_ms, 3, "") + "to " +
                                    fixed(frame_ms + interval_median_tolerance_ms, 3, "ms");
  const std::string p99_target = "<= " + fixed(interval_p99_target_ms, 1, "ms");
  const std::string startup_target = "<= " + fixed(startup_target_ms, 0, "ms");
  const std::string resident_target = "<= " + fixed(resident_target_mib, 0, "MiB");
  // Written by hand to match window_span; change both together, or the labels will name the wrong
  // span.
  const char* const span_text = "10 s";

  // Each launch would otherwise wait for the reset that the last one's exit set off.
  xvfb_server xvfb("1024x768x24", when_last_client_leaves::keep_going);
  if (!xvfb.ready()) {
    // After a stop request the reason given is "stopped", not whatever Xvfb reports.
    const std::string why = stop_requested() ? "stopped" : xvfb.why();
    all_measured = false;
    rows.push_back(not_measured("idle CPU", cpu_target, why));
    rows.push_back(not_measured("empty reads of the display per idle pass", reads_target, why));
    rows.push_back(not_measured("frame interval", median_target, why));
    rows.push_back(not_measured("exec to first frame", startup_target, why));
    rows.push_back(not_measured("resident memory after start", resident_target, why));
  } else {
    // The removed variables could steer SDL to another display or video driver than this Xvfb.
    const std::vector<std::string> env = environment_with(
        {"DISPLAY=" + xvfb.display(), "LANG=C.UTF-8"}, {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});

    std::vector<double> startups;
    std::string startup_why;
    // Counts from 1 because the pacing run below supplies the fifth launch. The first failure ends
    // the loop, and its reason is kept for the table.
    for (int i = 1; i < startup_launches && !stop_requested(); ++i) {
      // A span of zero is enough here, since only startup_ms is used.
      const traced_run r = run_traced(PLURIMETRA_TRACED_PATH, env, milliseconds(0));
      if (!r.why.empty()) {
        startup_why = r.why;
        break;
      }
      startups.push_back(r.startup_ms);
    }
    // One launch serves three figures: its startup joins the four above, its intervals give the
    // pacing, and its memory is compared with the idle program's. It runs even when a short launch
    // has failed.
    const traced_run paced = run_traced(PLURIMETRA_TRACED_PATH, env, window_span);
    if (paced.why.empty()) startups.push_back(paced.startup_ms);
    // The earliest reason wins; the pacing run's is used only if the short launches gave none.
    if (startup_why.empty()) startup_why = paced.why;
    // The rate of 60 passes per second turns the read count into a per-pass figure: 1200 empty
    // reads in 5 s would be 4 per pass, just within the target.
    const idle_run idle = measure_idle(PLURIMETRA_PROGRAM_PATH, PLURIMETRA_REFERENCE_PATH, env,
                                       xvfb.display(), window_span, reads_span, 1000.0 / frame_ms);

    if (idle.why.empty()) {
      rows.push_back(checked(std::string("idle CPU over ") + span_text + " at 60 fps",
                             fixed(idle.cpu_percent, 2, "%"), cpu_target,
                             idle.cpu_percent <= idle_cpu_target_percent));
      rows.push_back({std::string("reference loop's CPU over ") + span_text,
                      fixed(idle.reference_cpu_percent, 2, "%"), "-", "-"});
      // For example, 0.5 % against the loop's 2 % gives 0.25, within the 0.40 target. The 0 only
      // avoids a division by zero and is not printed, as the row below then says that the ratio
      // was not measured.
      const double ratio = idle.reference_cpu_percent > 0
                               ? idle.cpu_percent / idle.reference_cpu_percent
                               : 0;
      rows.push_back(idle.reference_cpu_percent > 0
                         ? checked("idle CPU / reference loop's", fixed(ratio, 2, ""),
                                   ratio_target, ratio <= idle_ratio_target)
                         : not_measured("idle CPU / reference loop's", ratio_target,
                                        "the reference loop used no CPU"));
      notes.push_back("reference loop: a bare SDL2 loop that fills its window surface and "
                      "presents it 60 times a second, run just before the program");
    } else {
      all_measured = false;
      rows.push_back(not_measured("idle CPU", cpu_target, idle.why));
    }
    // The reads have a reason of their own, so the CPU rows above can stand even when the counting
    // failed.
    if (idle.why.empty() && idle.reads.why.empty()) {
      rows.push_back(checked("empty reads of the display per idle pass",
                             fixed(idle.reads.per_pass, 2, ""), reads_target,
                             idle.reads.per_pass <= empty_reads_target));
      notes.push_back(std::to_string(idle.reads.reads) + " reads of the display connection " +
                      "that returned nothing in " + fixed(idle.reads.seconds, 1, "s") +
                      " (strace attached after the CPU span)");
    } else {
      all_measured = false;
      rows.push_back(not_measured("empty reads of the display per idle pass", reads_target,
                                  !idle.why.empty() ? idle.why : idle.reads.why));
    }

    // Empty intervals must be caught here: quantile returns 0 for no samples, and 0 would pass the
    // 99th percentile target.
    if (paced.why.empty() && !paced.intervals_ms.empty()) {
      const double med = median(paced.intervals_ms);
      const double p99 = quantile(paced.intervals_ms, 0.99);
      // The check is two-sided, so frames that come too fast miss as well: a median of 16.4 ms is
      // 0.267 ms off and fails, as 16.9 ms does.
      rows.push_back(checked(std::string("frame interval over ") + span_text + ", median",
                             fixed(med, 3, "ms"), median_target,
                             std::fabs(med - frame_ms) <= interval_median_tolerance_ms));
      rows.push_back(checked(std::string("frame interval over ") + span_text + ", 99th percentile",
                             fixed(p99, 3, "ms"), p99_target, p99 <= interval_p99_target_ms));
      // With nearest rank, quantile at 0 is the smallest sample and at 1 the largest.
      notes.push_back(std::to_string(paced.intervals_ms.size()) + " frame intervals, shortest " +
                      fixed(quantile(paced.intervals_ms, 0), 3, "ms") + ", longest " +
                      fixed(quantile(paced.intervals_ms, 1), 3, "ms"));
    } else {
      all_measured = false;
      rows.push_back(not_measured("frame interval", median_target,
                                  paced.why.empty() ? "no intervals" : paced.why));
    }

    // Demands the full five launches, so the median is not taken over a shorter series when one
    // failed or a stop cut the loop short.
    if (static_cast<int>(startups.size()) == startup_launches) {
      const double med = median(startups);
      rows.push_back(checked("exec to first frame, median of " + std::to_string(startups.size()),
                             fixed(med, 1, "ms"), startup_target, med <= startup_target_ms));
      std::string each = "exec to first frame, each launch:";
      // Listed in launch order, so the last value is the pacing run's.
      for (const double s : startups) each += " " + fixed(s, 1, "ms");
      notes.push_back(each);
    } else {
      all_measured = false;
      rows.push_back(not_measured("exec to first frame", startup_target, startup_why));
    }

    // A resident size of 0 is treated as a value that could not be read.
    if (idle.why.empty() && paced.why.empty() && idle.resident_mib > 0 && paced.resident_mib > 0) {
      // The larger of the two programs is judged, so both must fit: 14.0 and 16.3 MiB give 16.3
      // and a miss.
      const double most = std::max(idle.resident_mib, paced.resident_mib);
      rows.push_back(checked("resident memory after start (VmRSS)", fixed(most, 1, "MiB"),
                             resident_target, most <= resident_target_mib));
      notes.push_back("VmRSS: program " + fixed(idle.resident_mib, 1, "MiB") + " after idling, " +
                      "traced program " + fixed(paced.resident_mib, 1, "MiB") + " after pacing");
    } else {
      all_measured = false;
      rows.push_back(not_measured("resident memory after start", resident_target,
                                  !idle.why.empty() ? idle.why : "VmRSS not read"));
    }
  }

  std::printf("Plurimetra figures (targets for this machine and Xvfb 1024x768x24)\n\n");
  print_table(rows);
  if (!notes.empty()) std::printf("\n");
  for (const std::string& n : notes) std::printf("%s\n", n.c_str());
  std::fflush(stdout);
  return all_measured ? 0 : 1;
}
