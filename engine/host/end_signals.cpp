#include "engine/host/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace engine {
namespace {

constexpr int watched[] = {SIGINT, SIGTERM};

// The handler's state: written only while no handler is installed, read by it.
volatile std::sig_atomic_t came_flag = 0;
int pipe_fds[2] = {-1, -1};
struct sigaction earlier[2];
bool caught[2] = {false, false};

// Only async-signal-safe calls. The pipe is never read: once a byte is in it, it stays readable.
// A full pipe (thousands of signals) already is.
void on_end_signal(int) {
  const int saved_errno = errno;
  came_flag = 1;
  if (pipe_fds[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipe_fds[1], &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

void end_signal_watch::start() {
  if (watching_) return;
  watching_ = true;
  came_flag = 0;
  if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    // The flag still works; waits then wake only by being interrupted.
    pipe_fds[0] = pipe_fds[1] = -1;
  }
  for (int i = 0; i < 2; ++i) {
    struct sigaction current {};
    caught[i] = false;
    if (::sigaction(watched[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = on_end_signal;
    sigemptyset(&action.sa_mask);
    // Calls elsewhere carry on across the signal; the waits that must notice it watch the pipe.
    action.sa_flags = SA_RESTART;
    caught[i] = ::sigaction(watched[i], &action, &earlier[i]) == 0;
  }
}

end_signal_watch::~end_signal_watch() {
  if (!watching_) return;
  for (int i = 0; i < 2; ++i) {
    if (caught[i]) ::sigaction(watched[i], &earlier[i], nullptr);
    caught[i] = false;
  }
  for (int& fd : pipe_fds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  came_flag = 0;
}

bool end_signal_watch::came() const { return watching_ && came_flag != 0; }

int end_signal_watch::fd() const { return watching_ ? pipe_fds[0] : -1; }

}  // namespace engine
