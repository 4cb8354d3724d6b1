/*
 * Starts child programs with a chosen environment and sees that they are ended and reaped. The
 * constructor finds the executable, forks and records either pid_ or a reason in why_; running,
 * wait_for and stop then follow the child through waitpid. Once one of them has collected the
 * child it sets reaped_, after which the pid is neither waited for nor signalled again. A signal
 * handler sets one shared flag that cuts sleep_for and wait_for short, but not the grace period in
 * stop.
 */
#include "bench/process.h"

#include <fcntl.h>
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

extern char** environ;

namespace figures {

namespace {

// sig_atomic_t is a type a handler may safely write. Nothing here sets it back to 0, so a stop
// request is permanent.
volatile sig_atomic_t stop_signal = 0;

void on_stop_signal(int sig) { stop_signal = sig; }

using clock_type = std::chrono::steady_clock;

// The executable that execve should run: argv[0] itself when it names a path, else the first
// executable file of that name in a folder of PATH.
std::string resolve(const std::string& name) {
  // Not checked here: a wrong path shows up only when execve fails in the child.
  if (name.find('/') != std::string::npos) return name;
  // This is the launcher's own PATH, not the one in the environment handed to the child.
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    // Clamping npos to the size takes in the last folder. "/a::/b" is tried as "/a", "." and "/b",
    // since an empty entry means the current folder.
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    std::string folder = folders.substr(start, end - start);
    if (folder.empty()) folder.push_back('.');
    const std::string candidate = folder + "/" + name;
    struct stat st {};
    // Folders can pass the X_OK test too, so only regular files are accepted.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return {};
}

// Waits for the child to end for up to `timeout`; a requested stop ends the wait early only when
// `stoppable`.
bool wait_child(pid_t pid, milliseconds timeout, bool stoppable, int& status) {
  const auto deadline = clock_type::now() + timeout;
  for (;;) {
    // Asked before the deadline is checked, so even a zero timeout notices a child that has
    // already ended.
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) return false;
    if (stoppable && stop_requested()) return false;
    if (clock_type::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
}

}  // namespace

// CLOCK_MONOTONIC is common to the processes of the system, so a child's stamps can be compared
// with start_ns_.
std::int64_t monotonic_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

bool stop_requested() { return stop_signal != 0; }

void install_stop_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocking poll returns at once on the signal
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

// Returns false when a stop cut the sleep short. Sleeping in slices of at most 50 ms bounds how
// late the stop is noticed.
bool sleep_for(milliseconds duration) {
  const auto deadline = clock_type::now() + duration;
  while (!stop_requested()) {
    const auto left = deadline - clock_type::now();
    if (left <= clock_type::duration::zero()) return true;
    std::this_thread::sleep_for(std::min<clock_type::duration>(left, milliseconds(50)));
  }
  return false;
}

std::vector<std::string> environment_with(const std::vector<std::string>& set,
                                          const std::vector<std::string>& remove) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool drop = false;
    for (const std::string& r : remove) drop = drop || name == r;
    // Inherited entries named in `set` are dropped before the new ones are appended, so DISPLAY=:5
    // replaces DISPLAY=:0 and does not stand beside it.
    for (const std::string& s : set) drop = drop || name == s.substr(0, s.find('='));
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

// Failures do not throw: they leave a reason in why_, which error_text returns.
process::process(const std::vector<std::string>& argv, const std::vector<std::string>& env, int fd3,
                 int out) {
  if (argv.empty()) {
    why_ = "nothing to start";
    return;
  }
  const std::string path = resolve(argv[0]);
  if (path.empty()) {
    why_ = argv[0] + " not found";
    return;
  }
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // A memory file, unlike a pipe, does not block the child when nobody reads, and its text can
  // still be read after the child has ended.
  stderr_fd_ = ::memfd_create("stderr", MFD_CLOEXEC);
  if (null_fd < 0 || stderr_fd_ < 0) {
    if (null_fd >= 0) ::close(null_fd);
    why_ = "no descriptors for " + argv[0];
    return;
  }
  // Everything the child needs is ready before the fork: it only duplicates descriptors and execs.
  std::vector<char*> args;
  // These pointers lead into the caller's strings, which stay alive through the fork and execve.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = ::getpid();
  const int err_fd = stderr_fd_;

  // Taken before the fork, so the cost of fork and exec counts as part of the start.
  start_ns_ = monotonic_ns();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child: async-signal-safe calls only.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the parent died before the line above
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(out >= 0 ? out : null_fd, STDOUT_FILENO);
    ::dup2(err_fd, STDERR_FILENO);
    // dup2(3, 3) would do nothing and leave close-on-exec set, so the flag is cleared directly.
    if (fd3 == 3) {
      ::fcntl(3, F_SETFD, 0);
    } else if (fd3 >= 0) {
      ::dup2(fd3, 3);  // the copy is not close-on-exec
    }
    ::execve(path.c_str(), args.data(), envp.data());
    // Reached only when execve failed. The text lands in the memory file, where error_text finds
    // it.
    static const char failed[] = "exec failed\n";
    [[maybe_unused]] const ssize_t w = ::write(STDERR_FILENO, failed, sizeof failed - 1);
    ::_exit(127);
  }
  ::close(null_fd);
  if (pid < 0) {
    why_ = "cannot fork for " + argv[0];
    return;
  }
  pid_ = pid;
}

process::~process() {
  stop();
  if (stderr_fd_ >= 0) ::close(stderr_fd_);
}

std::string process::error_text() const {
  if (!why_.empty()) return why_;
  if (stderr_fd_ < 0) return {};
  char buffer[2048];
  // pread leaves the file offset alone. The child shares that offset, so moving it would misplace
  // its next output.
  const ssize_t got = ::pread(stderr_fd_, buffer, sizeof buffer, 0);
  if (got <= 0) return {};
  std::string text(buffer, static_cast<std::size_t>(got));
  // Three lines are enough to say why; a chatty server says far more.
  std::size_t cut = 0;
  // "a\nb\nc\nd\n" is cut at 2, 4 and then 6, leaving a, b and c.
  for (int line = 0; line < 3 && cut < text.size(); ++line) {
    const std::size_t newline = text.find('\n', cut);
    cut = newline == std::string::npos ? text.size() : newline + 1;
  }
  text.resize(cut);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Also reaps a child that has ended and discards its status, so a later wait_for returns false.
bool process::running() {
  if (pid_ <= 0 || reaped_) return false;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_ || (r < 0 && errno == ECHILD)) reaped_ = true;
  return !reaped_;
}

// False means a timeout, a stop request or a child already reaped. After a timeout the child keeps
// running.
bool process::wait_for(milliseconds timeout, int& status) {
  if (pid_ <= 0 || reaped_) return false;
  if (!wait_child(pid_, timeout, true, status)) return false;
  reaped_ = true;
  return true;
}

void process::stop() {
  if (pid_ <= 0 || reaped_) return;
  int status = 0;
  ::kill(pid_, SIGTERM);
  // Not stoppable: a pending stop request would otherwise take away the two seconds the child has
  // to end by itself.
  if (!wait_child(pid_, milliseconds(2000), false, status)) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  reaped_ = true;
}

// A tool still running at the timeout is ended by p's destructor on return, with finished left as
// it was.
tool_result run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     milliseconds timeout) {
  tool_result result;
  process p(argv, env);
  if (!p.started()) return result;
  int status = 0;
  if (p.wait_for(timeout, status)) {
    result.finished = true;
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace figures
