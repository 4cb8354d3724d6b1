// Child processes for the window tests: started with posix_spawn from an argument vector (never
// through a shell), waited for with a deadline, and always stopped and reaped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace window_test {

using std::chrono::milliseconds;

// The test's own environment with the given NAME=value entries set and the given names removed.
std::vector<std::string> environment_with(const std::vector<std::string>& set,
                                          const std::vector<std::string>& remove);

// True when `name` is an executable file in a folder of PATH.
bool on_path(const std::string& name);

class child {
 public:
  // Starts argv[0] (looked up on PATH) with the environment. The streams asked for are captured
  // through pipes; standard error not captured goes to `stderr_file` when one is named, else
  // nowhere. `inherit_fd`, when not -1, stays open in the child under its own number.
  child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
        bool capture_stdout, bool capture_stderr, int inherit_fd = -1,
        const std::string& stderr_file = "");
  ~child();
  child(const child&) = delete;
  child& operator=(const child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Waits until the child ends or the time is up; true with the raw wait status when it ended.
  bool wait_for(milliseconds timeout, int& status);
  // Reads the captured streams, side by side, to their ends or until the time is up.
  void read_output(milliseconds timeout, std::string* out, std::string* err);
  // SIGTERM, a short grace, then SIGKILL; reaps the child. Safe to call more than once.
  void stop();

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  bool reaped_ = false;
};

struct tool_result {
  bool finished = false;  // false: killed at the deadline
  int exit_code = -1;     // the exit status when it exited normally
  std::string out;
  std::string err;
};

// Runs a tool to its end (or kills it at the deadline) and returns what it printed.
tool_result run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     milliseconds timeout);

}  // namespace window_test
