/*
 * Launches Xvfb as a child process and learns its display number through a pipe. The constructor
 * does the whole start; when that fails, display_ stays empty, so ready() is false, and why_ holds
 * the reason.
 */
#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "support/stop_request.h"

namespace x_support {

namespace {
using clock_type = std::chrono::steady_clock;
}

xvfb_server::xvfb_server(const std::string& screen, when_last_client_leaves last) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    why_ = "no pipe for Xvfb";
    return;
  }
  std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-screen", "0", screen,
                                "-nolisten", "tcp"};
  if (last == when_last_client_leaves::keep_going) args.push_back("-noreset");
  // The descriptor has to be 3 to match the -displayfd argument. The parent's own write end is
  // closed right after, or the read below would not see end of file when Xvfb exits early.
  server_ = std::make_unique<child_process>(args, environment_with({}, {}),
                                            child_streams::with_fd3(fds[1]));
  ::close(fds[1]);
  if (!server_->started()) {
    ::close(fds[0]);
    why_ = "Xvfb did not start: " + server_->error_text();
    return;
  }
  // Xvfb writes the display number and a newline once it accepts clients.
  std::string number;
  const auto deadline = clock_type::now() + std::chrono::seconds(15);
  while (number.find('\n') == std::string::npos && clock_type::now() < deadline &&
         !stop_requested()) {
    // Waiting in 100 ms steps lets the loop recheck the deadline and the stop flag while Xvfb is
    // silent.
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, 100);
    if (ready <= 0) continue;
    char c[16];
    const ssize_t got = ::read(fds[0], c, sizeof c);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    number.append(c, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  const std::size_t newline = number.find('\n');
  if (newline == std::string::npos || newline == 0) {
    why_ = "Xvfb gave no display number";
    const std::string err = server_->error_text();
    if (!err.empty()) why_ += ": " + err;
    server_->stop();
    return;
  }
  // "99\n" becomes ":99".
  display_.push_back(':');
  display_.append(number, 0, newline);
}

void xvfb_server::stop() {
  // server_ is null when the pipe could not be made.
  if (server_) server_->stop();
}

}  // namespace x_support
