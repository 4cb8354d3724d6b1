// Child processes started with fork and exec from an argument vector (never through a shell),
// waited for with a deadline, each ended by SIGTERM and then SIGKILL and always reaped. A child
// also gets SIGKILL from the kernel when its parent dies, so that no path leaves one behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace x_support {

using std::chrono::milliseconds;

// CLOCK_MONOTONIC in nanoseconds: the clock a traced program stamps its frames with.
std::int64_t monotonic_ns();

// This process's environment with the given NAME=value entries set and the given names removed.
std::vector<std::string> environment_with(const std::vector<std::string>& set,
                                          const std::vector<std::string>& remove);

// The executable file `name` names: itself when it holds a '/', else the first of that name in a
// folder of PATH; empty when there is none.
std::string find_executable(const std::string& name);
// True when `name` is an executable file in a folder of PATH.
bool on_path(const std::string& name);

// Where a child's descriptors go. Standard input is always /dev/null.
struct child_streams {
  int fd3 = -1;                 // when not -1, becomes the child's descriptor 3
  int out = -1;                 // when not -1, the child's standard output
  bool capture_stdout = false;  // standard output to a pipe that read_output reads
  bool capture_stderr = false;  // standard error to a pipe that read_output reads
  std::string stderr_file;      // standard error written to this file, made afresh
  // Standard output goes to /dev/null unless asked for; standard error not asked for goes to an
  // anonymous file that error_text reads back.

  // Descriptor 3 of the child is `fd`.
  static child_streams with_fd3(int fd);
  // The child's standard output is `fd`.
  static child_streams stdout_to(int fd);
  // The child's standard error goes to the file at `path`.
  static child_streams stderr_to(const std::string& path);
  // Both standard output and standard error are captured.
  static child_streams captured();
};

class child_process {
 public:
  // Starts argv[0] (looked up on PATH when it holds no '/') with the environment.
  child_process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const child_streams& streams = {});
  ~child_process();
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // CLOCK_MONOTONIC taken just before the fork.
  std::int64_t start_ns() const { return start_ns_; }
  // Why the start failed, or the first lines the child wrote to the anonymous standard error.
  std::string error_text() const;
  // True while the child has not ended; reaps it once it has.
  bool running();
  // Waits until the child ends, the time is up or a stop is requested; true with the raw wait
  // status when it ended.
  bool wait_for(milliseconds timeout, int& status);
  // Reads the captured streams, side by side, to their ends, the deadline or a stop request.
  void read_output(milliseconds timeout, std::string* out, std::string* err);
  // SIGTERM, a grace of up to two seconds, then SIGKILL; reaps the child. Safe to call again.
  void stop();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int out_fd_ = -1;
  int err_fd_ = -1;
  int stderr_fd_ = -1;
  std::int64_t start_ns_ = 0;
  std::string why_;
};

struct tool_result {
  bool finished = false;  // false: stopped at the deadline or on a stop request
  int exit_code = -1;     // the exit status when it exited normally
  std::string out;
  std::string err;
};

// Runs a tool to its end (or stops it at the deadline) and returns what it printed.
tool_result run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     milliseconds timeout);

}  // namespace x_support
