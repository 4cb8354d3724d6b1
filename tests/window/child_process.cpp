/*
 * Starts programs with posix_spawn, collects what they print through pipes, and waits for them
 * against a steady-clock deadline. The constructor leaves a process id and the read ends of the
 * requested pipes; reading closes each end as its stream finishes, and a successful wait marks the
 * process as reaped, so later waits and stops leave that id alone. Running a tool joins these
 * steps: spawn, read the output, wait with the time left, and let the destructor end whatever
 * still runs.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace window_test {

namespace {

using clock_type = std::chrono::steady_clock;

// Cuts to whole milliseconds, so 0.9 ms left counts as 0. A passed deadline also gives 0, because
// poll would take a negative timeout as waiting without end.
int ms_left(clock_type::time_point deadline) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - clock_type::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads both streams (either may be -1) until both reach their end or the deadline passes.
void drain(int& out_fd, std::string* out, int& err_fd, std::string* err,
           clock_type::time_point deadline) {
  // The descriptors are references to the child's own members: setting one to -1 after its close
  // keeps the destructor from closing it again.
  char buffer[65536];
  while (out_fd != -1 || err_fd != -1) {
    pollfd fds[2];
    nfds_t n = 0;
    if (out_fd != -1) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd != -1) fds[n++] = {err_fd, POLLIN, 0};
    const int timeout = ms_left(deadline);
    if (timeout == 0) return;
    const int ready = ::poll(fds, n, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    for (nfds_t i = 0; i < n; ++i) {
      // A hang-up without data also sets revents, and the read then returns 0, which ends that
      // stream.
      if (fds[i].revents == 0) continue;
      const bool is_out = fds[i].fd == out_fd;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        std::string* into = is_out ? out : err;
        // Bytes with no destination are still read, so that the writer does not block on a full
        // pipe.
        if (into != nullptr) into->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        ::close(fds[i].fd);
        (is_out ? out_fd : err_fd) = -1;
      }
    }
  }
}

}  // namespace

std::vector<std::string> environment_with(const std::vector<std::string>& set,
                                          const std::vector<std::string>& remove) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool drop = false;
    for (const std::string& r : remove) drop = drop || name == r;
    // Dropping the inherited entry before the new ones are appended keeps a name from appearing
    // twice.
    for (const std::string& s : set) drop = drop || name == s.substr(0, s.find('='));
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string folders(path);
  std::size_t start = 0;
  while (start <= folders.size()) {
    // With "/bin:/usr/bin" (13 characters) the first end is 4 and the next start 5; then find
    // gives npos, cut to 13, and start 14 ends the loop.
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    struct stat st{};
    // A folder can pass the X_OK test too, hence the check for a regular file.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

child::child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             bool capture_stdout, bool capture_stderr, int inherit_fd,
             const std::string& stderr_file) {
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  // Close-on-exec keeps the pipe's original ends out of the started program; the dup2 copies on 1
  // and 2 do not carry the flag.
  if (capture_stdout && ::pipe2(out_pipe, O_CLOEXEC) != 0) return;
  if (capture_stderr && ::pipe2(err_pipe, O_CLOEXEC) != 0) return;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (capture_stdout) posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  if (capture_stderr) posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  // What is not captured goes nowhere rather than into the test's log.
  if (!capture_stdout) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (!capture_stderr) {
    const bool to_file = !stderr_file.empty();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO,
                                     to_file ? stderr_file.c_str() : "/dev/null",
                                     to_file ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY, 0644);
  }
  // dup2 onto itself clears close-on-exec, so the inherited descriptor survives the exec.
  if (inherit_fd != -1) {
    const int flags = ::fcntl(inherit_fd, F_GETFD);
    ::fcntl(inherit_fd, F_SETFD, flags & ~FD_CLOEXEC);
  }

  std::vector<char*> args;
  // The pointers borrow the strings of argv, which must stay unchanged until the spawn returns.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (inherit_fd != -1) {
    // Set again so that programs started later do not inherit the descriptor.
    const int flags = ::fcntl(inherit_fd, F_GETFD);
    ::fcntl(inherit_fd, F_SETFD, flags | FD_CLOEXEC);
  }
  // While this process held a write end, reading would never reach the end of the stream.
  if (capture_stdout) ::close(out_pipe[1]);
  if (capture_stderr) ::close(err_pipe[1]);
  // The id stays -1 here, which is how started() reports the failure.
  if (rc != 0) {
    if (capture_stdout) ::close(out_pipe[0]);
    if (capture_stderr) ::close(err_pipe[0]);
    return;
  }
  pid_ = pid;
  out_fd_ = capture_stdout ? out_pipe[0] : -1;
  err_fd_ = capture_stderr ? err_pipe[0] : -1;
}

child::~child() {
  stop();
  if (out_fd_ != -1) ::close(out_fd_);
  if (err_fd_ != -1) ::close(err_fd_);
}

bool child::wait_for(milliseconds timeout, int& status) {
  if (pid_ <= 0 || reaped_) return false;
  const auto deadline = clock_type::now() + timeout;
  for (;;) {
    // Checked before the deadline, so even a timeout of 0 finds a child that has already ended.
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      reaped_ = true;
      return true;
    }
    if (r < 0 && errno != EINTR) return false;
    if (clock_type::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
}

void child::read_output(milliseconds timeout, std::string* out, std::string* err) {
  drain(out_fd_, out, err_fd_, err, clock_type::now() + timeout);
}

void child::stop() {
  // After reaping, the system may give the id to another process, which must not be signalled.
  if (pid_ <= 0 || reaped_) return;
  int status = 0;
  ::kill(pid_, SIGTERM);
  if (wait_for(milliseconds(2000), status)) return;
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
}

tool_result run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     milliseconds timeout) {
  tool_result result;
  child c(argv, env, true, true);
  if (!c.started()) {
    result.err = "cannot start " + argv.at(0);
    return result;
  }
  const auto deadline = clock_type::now() + timeout;
  // Output comes before the wait, since a tool blocked on a full pipe would not end. Of 5000 ms,
  // output ending after 1200 leaves 3800 for the wait.
  c.read_output(timeout, &result.out, &result.err);
  int status = 0;
  if (c.wait_for(milliseconds(ms_left(deadline)), status)) {
    result.finished = true;
    // A tool ended by a signal counts as finished but keeps exit code -1.
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace window_test
