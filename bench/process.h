// Child processes of the figures program: started with fork and exec from an argument vector
// (never through a shell), each ended by SIGTERM and then SIGKILL and always reaped. A child also
// gets SIGKILL from the kernel when the figures program dies, so that no path leaves one behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace figures {

using std::chrono::milliseconds;

// CLOCK_MONOTONIC in nanoseconds: the clock the traced program stamps its frames with.
std::int64_t monotonic_ns();

// Set by SIGINT, SIGTERM or SIGHUP once install_stop_handlers has run.
bool stop_requested();
void install_stop_handlers();
// Sleeps until the time has passed or a stop is requested; false on a stop.
bool sleep_for(milliseconds duration);

// This program's environment with the given NAME=value entries set and the given names removed.
std::vector<std::string> environment_with(const std::vector<std::string>& set,
                                          const std::vector<std::string>& remove);

class process {
 public:
  // Starts argv[0] (looked up on PATH when it holds no '/') with the environment. `fd3`, when not
  // -1, becomes the child's descriptor 3, and `out`, when not -1, its standard output. Standard
  // input is /dev/null, and so is standard output without `out`; standard error goes to an
  // anonymous file that error_text reads back.
  process(const std::vector<std::string>& argv, const std::vector<std::string>& env, int fd3 = -1,
          int out = -1);
  ~process();
  process(const process&) = delete;
  process& operator=(const process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // CLOCK_MONOTONIC taken just before the fork.
  std::int64_t start_ns() const { return start_ns_; }
  // Why the start failed, or what the child wrote on standard error (its first lines).
  std::string error_text() const;
  // True while the child has not ended; reaps it once it has.
  bool running();
  // Waits until the child ends, the time is up or a stop is requested; true with the raw wait
  // status when it ended.
  bool wait_for(milliseconds timeout, int& status);
  // SIGTERM, a grace of up to two seconds, then SIGKILL; reaps the child. Safe to call again.
  void stop();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int stderr_fd_ = -1;
  std::int64_t start_ns_ = 0;
  std::string why_;
};

struct tool_result {
  bool finished = false;  // false: stopped at the deadline
  int exit_code = -1;     // the exit status when it exited normally
};

// Runs a tool to its end, or stops it at the deadline.
tool_result run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     milliseconds timeout);

}  // namespace figures
