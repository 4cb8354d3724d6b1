#include "bench/window_runs.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/child_process.h"
#include "support/stop_request.h"

namespace figures {

using namespace x_support;

namespace {

using clock_type = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds window_timeout{10000};  // for the window to show, the first frame, a tool
constexpr milliseconds settle_time{1000};      // start-up work that is not idling

std::string proc_file(int pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// utime + stime of the process in clock ticks; negative when it cannot be read.
long long cpu_ticks(int pid) {
  const std::string stat = proc_file(pid, "stat");
  // The command name in parentheses may hold spaces: the fields that follow start after the last
  // ')'. utime and stime are fields 14 and 15, the 12th and 13th after it.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  const char* p = stat.c_str() + close + 1;
  long long utime = -1, stime = -1;
  for (int k = 1; k <= 13 && *p != '\0'; ++k) {
    while (*p == ' ') ++p;
    char* end = nullptr;
    const long long v = std::strtoll(p, &end, 10);
    if (k == 12) utime = end != p ? v : -1;
    if (k == 13) stime = end != p ? v : -1;
    while (*p != ' ' && *p != '\0') ++p;
  }
  return utime >= 0 && stime >= 0 ? utime + stime : -1;
}

// A pipe whose ends sit above the standard descriptors and descriptor 3, close-on-exec.
bool high_pipe(int (&fds)[2]) {
  int raw[2];
  if (::pipe2(raw, O_CLOEXEC) != 0) return false;
  fds[0] = ::fcntl(raw[0], F_DUPFD_CLOEXEC, 10);
  fds[1] = ::fcntl(raw[1], F_DUPFD_CLOEXEC, 10);
  ::close(raw[0]);
  ::close(raw[1]);
  if (fds[0] >= 0 && fds[1] >= 0) return true;
  if (fds[0] >= 0) ::close(fds[0]);
  if (fds[1] >= 0) ::close(fds[1]);
  return false;
}

struct fd_closer {
  int fd;
  ~fd_closer() {
    if (fd >= 0) ::close(fd);
  }
};

bool window_shown(const std::vector<std::string>& env, const std::string& title, bool wait) {
  std::vector<std::string> argv{"xdotool", "search"};
  if (wait) argv.emplace_back("--sync");
  argv.insert(argv.end(), {"--onlyvisible", "--name", "^" + title + "$"});
  const tool_result r = run_tool(argv, env, window_timeout);
  return r.finished && r.exit_code == 0;
}

std::string ended_why(child_process& p, const char* what) {
  std::string why = std::string(what) + " ended early";
  const std::string err = p.error_text();
  if (!err.empty()) why += ": " + err;
  return why;
}

}  // namespace

double resident_mib(int pid) {
  std::istringstream status(proc_file(pid, "status"));
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      char* end = nullptr;
      const double kib = std::strtod(line.c_str() + 6, &end);  // "VmRSS:   15864 kB"
      return end != line.c_str() + 6 ? kib / 1024.0 : -1;
    }
  }
  return -1;
}

long long cpu_ns(int pid) {
  // The scheduler's own count of each thread's time on a CPU, in nanoseconds; the clock ticks of
  // /proc/PID/stat (10 ms each) where it is missing.
  DIR* tasks = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (tasks != nullptr) {
    long long total = 0;
    bool read_all = true;
    while (const dirent* entry = ::readdir(tasks)) {
      if (entry->d_name[0] == '.') continue;
      const std::string name = "task/" + std::string(entry->d_name) + "/schedstat";
      std::istringstream in(proc_file(pid, name.c_str()));
      long long ns = -1;
      if (!(in >> ns) || ns < 0) read_all = false;
      total += ns;
    }
    ::closedir(tasks);
    if (read_all && total > 0) return total;
  }
  const long long ticks = cpu_ticks(pid);
  return ticks < 0 ? -1 : ticks * (1'000'000'000 / ::sysconf(_SC_CLK_TCK));
}

namespace {

// Waits for the window titled `title` of the started `p`, lets it settle, and takes its CPU time
// over `span` as a percentage of one core; the window must still be shown under that title at
// the end (a paused program blocks on its events and would look idler than it is). Empty when
// measured, else why not.
std::string idle_cpu(child_process& p, const char* what, const std::string& title,
                     const std::vector<std::string>& env, milliseconds span, double& percent) {
  if (!p.started()) return std::string("cannot start ") + what + ": " + p.error_text();
  if (!window_shown(env, title, true) || !p.running()) {
    return stop_requested() ? "stopped"
           : p.running()    ? std::string(what) + "'s window did not show"
                            : ended_why(p, what);
  }
  if (!sleep_for(settle_time)) return "stopped";
  const long long cpu0 = cpu_ns(p.pid());
  const auto t0 = clock_type::now();
  if (!sleep_for(span)) return "stopped";
  const long long cpu1 = cpu_ns(p.pid());
  const auto t1 = clock_type::now();
  if (!p.running()) return ended_why(p, what);
  if (cpu0 < 0 || cpu1 < 0) return "cannot read the CPU time in /proc/PID";
  if (!window_shown(env, title, false)) {
    return stop_requested() ? "stopped" : std::string(what) + " was paused or its window went";
  }
  const double seconds = std::chrono::duration<double>(t1 - t0).count();
  percent = 100.0 * static_cast<double>(cpu1 - cpu0) / 1e9 / seconds;
  return {};
}

}  // namespace

idle_run measure_idle(const std::string& program, const std::string& reference,
                      const std::vector<std::string>& env, const std::string& display,
                      milliseconds span, milliseconds reads_span, double passes_per_second) {
  idle_run run;
  if (stop_requested()) {
    run.why = "stopped";
    return run;
  }
  // One after the other, each alone on the machine's share of this run.
  {
    child_process r({reference}, env);
    run.why = idle_cpu(r, "the reference loop", "Reference loop", env, span,
                       run.reference_cpu_percent);
    if (!run.why.empty()) return run;
  }
  child_process p({program}, env);
  run.why = idle_cpu(p, "the program", "Plurimetra", env, span, run.cpu_percent);
  if (!run.why.empty()) return run;
  run.seconds = std::chrono::duration<double>(span).count();
  run.resident_mib = resident_mib(p.pid());
  run.reads = count_empty_display_reads(p.pid(), display, env, reads_span, passes_per_second);
  if (run.reads.why.empty() && !window_shown(env, "Plurimetra", false)) {
    run.reads.why = "the program was paused or its window went";
  }
  return run;
}

traced_run run_traced(const std::string& program, const std::vector<std::string>& env,
                      milliseconds span) {
  traced_run run;
  if (stop_requested()) {
    run.why = "stopped";
    return run;
  }
  int fds[2];
  if (!high_pipe(fds)) {
    run.why = "no pipe";
    return run;
  }
  const fd_closer read_end{fds[0]};  // kept open until the program is stopped: no SIGPIPE there
  child_process p({program}, env, child_streams::with_fd3(fds[1]));
  ::close(fds[1]);
  if (!p.started()) {
    run.why = "cannot start the traced program: " + p.error_text();
    return run;
  }

  const std::int64_t span_ns = std::chrono::nanoseconds(span).count();
  std::vector<std::int64_t> stamps;
  std::string pending;  // bytes of a stamp not yet complete
  auto wall_deadline = clock_type::now() + window_timeout;
  while (!stop_requested()) {
    if (!stamps.empty() && stamps.back() - stamps.front() >= span_ns) break;
    const auto left = std::chrono::duration_cast<milliseconds>(wall_deadline - clock_type::now());
    if (left.count() <= 0) break;
    pollfd pf{read_end.fd, POLLIN, 0};
    const int ready = ::poll(&pf, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) {
      if (!p.running()) break;
      continue;
    }
    char buffer[4096];
    const ssize_t got = ::read(read_end.fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;  // every writer has gone
    pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t used = 0;
    for (; used + 8 <= pending.size(); used += 8) {
      std::uint64_t ns = 0;
      std::memcpy(&ns, pending.data() + used, 8);
      if (stamps.empty()) {
        // From the first frame on the run lasts the span, with a margin for a slow last frame.
        wall_deadline = clock_type::now() + span + milliseconds(2000);
      }
      stamps.push_back(static_cast<std::int64_t>(ns));
    }
    pending.erase(0, used);
  }
  if (stop_requested()) {
    run.why = "stopped";
    return run;
  }
  if (stamps.empty()) {
    run.why = p.running() ? "no frame stamp (is descriptor 3 traced?)"
                          : ended_why(p, "the traced program");
    return run;
  }
  run.startup_ms = static_cast<double>(stamps.front() - p.start_ns()) / 1e6;
  if (span_ns > 0 && stamps.back() - stamps.front() < span_ns) {
    run.why = p.running() ? "frames stopped coming" : ended_why(p, "the traced program");
    return run;
  }
  for (std::size_t i = 1; i < stamps.size() && stamps[i] - stamps.front() <= span_ns; ++i) {
    run.intervals_ms.push_back(static_cast<double>(stamps[i] - stamps[i - 1]) / 1e6);
  }
  run.resident_mib = resident_mib(p.pid());
  p.stop();
  return run;
}

}  // namespace figures
