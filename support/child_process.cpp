/*
 * Starts a program with its descriptors wired up beforehand, then lets the caller read its output,
 * wait for it and end it. The constructor opens the pipes, file or memory file the streams ask
 * for, forks, and keeps the parent's ends in the object; reading and waiting then work on those
 * members. The pid counts as usable until reaped_ is set, and every wait or signal checks that
 * first. Reading and timed waiting also end early on a stop request, while the destructor's stop()
 * does not. run_tool joins these steps into one call under a single deadline.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "support/stop_request.h"

extern char** environ;

namespace x_support {

namespace {

using clock_type = std::chrono::steady_clock;

// Rounds down to whole milliseconds and never goes negative: with 0.9 ms left it gives 0, which
// drain takes as time up.
int ms_left(clock_type::time_point deadline) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - clock_type::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the child to end for up to `timeout`; a requested stop ends the wait early only when
// `stoppable`.
bool wait_child(pid_t pid, milliseconds timeout, bool stoppable, int& status) {
  const auto deadline = clock_type::now() + timeout;
  for (;;) {
    // Asked before the stop and deadline checks, so a timeout of 0 still notices a child that has
    // already ended.
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) return false;
    if (stoppable && stop_requested()) return false;
    if (clock_type::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
}

// Reads both streams (either may be -1) until both reach their end, the deadline passes or a stop
// is requested. The poll is cut into short slices so that a stop signal caught just before it
// still ends the wait soon.
void drain(int& out_fd, std::string* out, int& err_fd, std::string* err,
           clock_type::time_point deadline) {
  char buffer[65536];
  while (out_fd != -1 || err_fd != -1) {
    if (stop_requested()) return;
    pollfd fds[2];
    nfds_t n = 0;
    // A stream that has ended is left out, so the array holds one or two entries and position does
    // not tell which stream it is; the descriptor comparison below does.
    if (out_fd != -1) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd != -1) fds[n++] = {err_fd, POLLIN, 0};
    const int timeout = ms_left(deadline);
    if (timeout == 0) return;
    const int ready = ::poll(fds, n, std::min(timeout, 100));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return;
    for (nfds_t i = 0; i < n; ++i) {
      // Any event leads to a read, not just POLLIN: a hang-up without data then shows as a read of
      // 0, which closes the stream.
      if (fds[i].revents == 0) continue;
      const bool is_out = fds[i].fd == out_fd;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        std::string* into = is_out ? out : err;
        // Without a target string the bytes are still taken and dropped, so the child is not held
        // up by a full pipe.
        if (into != nullptr) into->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        ::close(fds[i].fd);
        (is_out ? out_fd : err_fd) = -1;
      }
    }
  }
}

void close_pair(int fds[2]) {
  for (int i = 0; i < 2; ++i) {
    if (fds[i] >= 0) ::close(fds[i]);
    fds[i] = -1;
  }
}

}  // namespace

child_streams child_streams::with_fd3(int fd) {
  child_streams s;
  s.fd3 = fd;
  return s;
}

child_streams child_streams::stdout_to(int fd) {
  child_streams s;
  s.out = fd;
  return s;
}

child_streams child_streams::stderr_to(const std::string& path) {
  child_streams s;
  s.stderr_file = path;
  return s;
}

child_streams child_streams::captured() {
  child_streams s;
  s.capture_stdout = s.capture_stderr = true;
  return s;
}

std::int64_t monotonic_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// Entries in `set` replace inherited ones of the same name and are added last, so a name in both
// lists ends up set.
std::vector<std::string> environment_with(const std::vector<std::string>& set,
                                          const std::vector<std::string>& remove) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool drop = false;
    for (const std::string& r : remove) drop = drop || name == r;
    for (const std::string& s : set) drop = drop || name == s.substr(0, s.find('='));
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

std::string find_executable(const std::string& name) {
  // A name with a slash is returned unchecked; if it cannot be run, that shows only when the exec
  // fails.
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The test is <= so that an empty last part counts as the current folder: for "/bin:" (5
  // characters) the second round starts at 5, finds an empty folder and tries "./name".
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    std::string folder = folders.substr(start, end - start);
    if (folder.empty()) folder.push_back('.');
    const std::string candidate = folder + "/" + name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return {};
}

bool on_path(const std::string& name) {
  // The slash test is needed because find_executable hands such names back without looking at the
  // disk.
  return name.find('/') == std::string::npos && !find_executable(name).empty();
}

child_process::child_process(const std::vector<std::string>& argv,
                             const std::vector<std::string>& env, const child_streams& streams) {
  if (argv.empty()) {
    why_ = "nothing to start";
    return;
  }
  // The search uses this process's PATH, not one given in `env`.
  const std::string path = find_executable(argv[0]);
  if (path.empty()) {
    why_ = argv[0] + " not found";
    return;
  }
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  if ((streams.capture_stdout && ::pipe2(out_pipe, O_CLOEXEC) != 0) ||
      (streams.capture_stderr && ::pipe2(err_pipe, O_CLOEXEC) != 0)) {
    close_pair(out_pipe);
    why_ = "no pipe for " + argv[0];
    return;
  }
  int err_target = -1;
  if (streams.capture_stderr) {
    err_target = err_pipe[1];
  } else if (!streams.stderr_file.empty()) {
    err_target =
        ::open(streams.stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  } else {
    // Unlike a pipe, this file cannot fill up and block a child whose errors nobody is reading.
    stderr_fd_ = ::memfd_create("stderr", MFD_CLOEXEC);
    err_target = stderr_fd_;
  }
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // Marks the one error target that must be closed here: the pipe is handled as a pair, and the
  // memory file belongs to the object until its destructor.
  const bool own_err_target = !streams.capture_stderr && !streams.stderr_file.empty();
  if (null_fd < 0 || err_target < 0) {
    if (null_fd >= 0) ::close(null_fd);
    if (own_err_target && err_target >= 0) ::close(err_target);
    close_pair(out_pipe);
    close_pair(err_pipe);
    why_ = "no descriptors for " + argv[0];
    return;
  }
  // Capturing wins over a given descriptor, and that descriptor stays the caller's to close.
  const int out_target = streams.capture_stdout ? out_pipe[1]
                         : streams.out >= 0      ? streams.out
                                                 : null_fd;
  const int fd3 = streams.fd3;

  // Everything the child needs is ready before the fork: it only duplicates descriptors and execs.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // Taken before the fork so the child can tell whether it has already been handed to another
  // parent.
  const pid_t parent = ::getpid();

  start_ns_ = monotonic_ns();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child: async-signal-safe calls only.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the parent died before the line above
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(out_target, STDOUT_FILENO);
    ::dup2(err_target, STDERR_FILENO);
    // Duplicating 3 onto itself would do nothing and leave a close-on-exec flag in place, so the
    // flag is cleared directly.
    if (fd3 == 3) {
      ::fcntl(3, F_SETFD, 0);
    } else if (fd3 >= 0) {
      ::dup2(fd3, 3);  // the copy is not close-on-exec
    }
    ::execve(path.c_str(), args.data(), envp.data());
    // Reached only when the exec failed. The parent still sees a started child, which exits with
    // 127 and leaves this text on its standard error.
    static const char failed[] = "exec failed\n";
    [[maybe_unused]] const ssize_t w = ::write(STDERR_FILENO, failed, sizeof failed - 1);
    ::_exit(127);
  }
  ::close(null_fd);
  if (own_err_target) ::close(err_target);
  // The parent keeps only the read ends: the pipes end when the child's copies close.
  if (out_pipe[1] >= 0) ::close(out_pipe[1]);
  if (err_pipe[1] >= 0) ::close(err_pipe[1]);
  // Stored before the fork result is checked, so the destructor closes them even when the fork
  // failed.
  out_fd_ = out_pipe[0];
  err_fd_ = err_pipe[0];
  if (pid < 0) {
    why_ = "cannot fork for " + argv[0];
    return;
  }
  pid_ = pid;
}

child_process::~child_process() {
  stop();
  for (const int fd : {out_fd_, err_fd_, stderr_fd_}) {
    if (fd >= 0) ::close(fd);
  }
}

std::string child_process::error_text() const {
  if (!why_.empty()) return why_;
  if (stderr_fd_ < 0) return {};
  char buffer[2048];
  // Reads at offset 0 without moving the file position, which the child shares and writes through,
  // so this can be called while it runs.
  const ssize_t got = ::pread(stderr_fd_, buffer, sizeof buffer, 0);
  if (got <= 0) return {};
  std::string text(buffer, static_cast<std::size_t>(got));
  // Three lines are enough to say why; a chatty server says far more.
  std::size_t cut = 0;
  // For "a\nb\nc\nd\n" the cut moves to 2, 4 and 6, leaving "a\nb\nc" once the last newline is
  // dropped.
  for (int line = 0; line < 3 && cut < text.size(); ++line) {
    const std::size_t newline = text.find('\n', cut);
    cut = newline == std::string::npos ? text.size() : newline + 1;
  }
  text.resize(cut);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool child_process::running() {
  if (pid_ <= 0 || reaped_) return false;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  // ECHILD means there is no such child left to wait for, so it counts as ended too. The status is
  // not kept: after this has reaped the child, wait_for returns false.
  if (r == pid_ || (r < 0 && errno == ECHILD)) reaped_ = true;
  return !reaped_;
}

bool child_process::wait_for(milliseconds timeout, int& status) {
  if (pid_ <= 0 || reaped_) return false;
  if (!wait_child(pid_, timeout, true, status)) return false;
  reaped_ = true;
  return true;
}

void child_process::read_output(milliseconds timeout, std::string* out, std::string* err) {
  // drain sets a finished stream's member to -1, so neither a later call nor the destructor
  // touches that descriptor again.
  drain(out_fd_, out, err_fd_, err, clock_type::now() + timeout);
}

void child_process::stop() {
  // Once reaped, the pid may belong to another process, so it must not be signalled.
  if (pid_ <= 0 || reaped_) return;
  int status = 0;
  ::kill(pid_, SIGTERM);
  // Not stoppable, so the child gets its full grace even when a stop request is the reason for
  // ending it.
  if (!wait_child(pid_, milliseconds(2000), false, status)) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  reaped_ = true;
}

tool_result run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     milliseconds timeout) {
  tool_result result;
  child_process c(argv, env, child_streams::captured());
  if (!c.started()) {
    result.err = "cannot start " + (argv.empty() ? std::string("nothing") : argv[0]) + ": " +
                 c.error_text();
    return result;
  }
  const auto deadline = clock_type::now() + timeout;
  // Output is read before waiting, since a child blocked on a full pipe would never exit. Both
  // steps share the deadline: of 1000 ms, 700 spent reading leaves about 300 for the wait.
  c.read_output(timeout, &result.out, &result.err);
  int status = 0;
  if (c.wait_for(milliseconds(ms_left(deadline)), status)) {
    result.finished = true;
    // A tool ended by a signal counts as finished but keeps exit code -1.
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  }
  // A tool still running here is stopped and reaped as `c` goes out of scope.
  return result;
}

}  // namespace x_support
