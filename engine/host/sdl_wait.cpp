// Each of SDL's event pumps reads the display connection a dozen times or more, and SDL's timed
// wait works in whole milliseconds, so that a paced loop built on them wakes and reads several
// times a frame. Here a frame with no input costs one wait on the connection with a nanosecond
// timeout, and SDL pumps only when there may be something to read.
#include "engine/host/sdl_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <thread>

namespace engine {
namespace {

// Text from an input method (IBus, Fcitx) reaches SDL over D-Bus, not over the display
// connection, and SDL reads it only inside a pump. Typed text comes with the key events that
// wake the wait anyway; text the input method commits on its own (a candidate picked with the
// mouse) waits at most this long and a frame.
constexpr double input_method_period_s = 0.1;
// Without a connection to wait on, SDL's waits are cut into slices this long so that the wake
// descriptor is looked at between them.
constexpr double fallback_slice_s = 0.1;
constexpr std::uint64_t no_deadline = UINT64_MAX;

Display* x_display(void* display) { return static_cast<Display*>(display); }

// True when the process holds a socket that is not connected to the display's own address (SDL
// opens a second connection to it): a D-Bus session, over which an input method may send text.
// SDL connects to D-Bus while it starts, or never, so the answer holds from then on. Anything
// that cannot be told counts as such a socket.
bool holds_other_sockets(int display_fd) {
  sockaddr_storage display_peer{};
  socklen_t display_length = sizeof display_peer;
  if (::getpeername(display_fd, reinterpret_cast<sockaddr*>(&display_peer), &display_length) != 0) {
    return true;
  }
  DIR* fds = ::opendir("/proc/self/fd");
  if (fds == nullptr) return true;
  bool other = false;
  while (const dirent* entry = ::readdir(fds)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == display_fd || fd == ::dirfd(fds)) continue;
    struct stat st{};
    if (::fstat(static_cast<int>(fd), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        length != display_length || std::memcmp(&peer, &display_peer, length) != 0) {
      other = true;
      break;
    }
  }
  ::closedir(fds);
  return other;
}

}  // namespace

void sdl_input_wait::detach() {
  fd_ = -1;
  display_ = nullptr;
}

void sdl_input_wait::attach(SDL_Window* window, int wake_fd) {
  detach();
  wake_fd_ = wake_fd;
  frequency_ = SDL_GetPerformanceFrequency();
  last_pump_ = SDL_GetPerformanceCounter();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || frequency_ == 0 || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
    return;
  }
  display_ = info.info.x11.display;
  fd_ = ConnectionNumber(x_display(display_));
  input_method_possible_ = holds_other_sockets(fd_);
}

void sdl_input_wait::pump() {
  SDL_PumpEvents();
  last_pump_ = SDL_GetPerformanceCounter();
}

// Events that Xlib has already read from the connection (while waiting for a reply, say): the
// connection shows nothing for them. QLength reads the count without locking the display, as
// XEventsQueued(QueuedAlready) does; only this thread uses the display.
bool sdl_input_wait::xlib_queued() const { return QLength(x_display(display_)) > 0; }

// Xlib over xcb may have read events from the connection into xcb's own queue while it waited
// for a reply (to the present's sync, say): neither Xlib's queue nor the connection shows them
// then. Such a wait needs a request, so only when requests were made since the last look does
// XEventsQueued(QueuedAfterReading) move them into Xlib's queue (reading the connection without
// blocking); an idle pass makes none and reads nothing.
bool sdl_input_wait::events_read_already() {
  if (xlib_queued()) return true;
  Display* display = x_display(display_);
  const unsigned long next_request = XNextRequest(display);
  if (next_request == looked_at_request_) return false;
  const bool queued = XEventsQueued(display, QueuedAfterReading) > 0;
  looked_at_request_ = XNextRequest(display);
  return queued;
}

void sdl_input_wait::pump_if_pending() {
  if (fd_ < 0 || xlib_queued()) pump();
}

bool sdl_input_wait::sleep_until(std::uint64_t deadline) { return wait(deadline, true); }

void sdl_input_wait::wait_for_input() { wait(no_deadline, false); }

bool sdl_input_wait::woken() const {
  if (wake_fd_ < 0) return false;
  pollfd p{wake_fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

bool sdl_input_wait::wait(std::uint64_t deadline, bool input_method_pump) {
  const bool timed = deadline != no_deadline;
  for (;;) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (timed && now >= deadline) return false;
    const double frequency = static_cast<double>(frequency_);
    const double remaining_s =
        timed ? static_cast<double>(deadline - now) / frequency : fallback_slice_s;
    if (fd_ < 0) {
      // SDL's own wait, in whole milliseconds, to about a millisecond before the deadline; then
      // one sleep for the rest. SDL's wait does not end for the wake descriptor, so it is looked
      // at between slices.
      if (woken()) return true;
      if (remaining_s >= 0.002) {
        const double slice_s = std::min(remaining_s, fallback_slice_s);
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(slice_s * 1000.0 - 1.0)) != 0) {
          return true;
        }
        continue;
      }
      std::this_thread::sleep_for(std::chrono::duration<double>(remaining_s));
      return false;
    }
    // The input method's pump rides on a frame's own wake-up rather than waking the loop again.
    const double since_pump_s = static_cast<double>(now - last_pump_) / frequency;
    const bool pump_due =
        input_method_pump && input_method_possible_ && since_pump_s >= input_method_period_s;
    if (pump_due || events_read_already()) return true;
    timespec timeout{};
    if (timed) {
      const auto ns = static_cast<long long>(remaining_s * 1e9);
      timeout = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    }
    // A negative descriptor is left out of the poll.
    pollfd p[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const int ready = ::ppoll(p, 2, timed ? &timeout : nullptr, nullptr);
    if (ready == 0) return false;
    if (ready > 0 && p[1].revents != 0) return true;
    // Readable, hung up or failed: the pump reads it, or Xlib finds the connection lost.
    if (ready > 0 && (p[0].revents & POLLNVAL) == 0) return true;
    if (ready < 0 && errno == EINTR) return true;  // a signal: the caller looks at why
    detach();  // no connection to wait on after all: SDL's waits from now on
  }
}

}  // namespace engine
