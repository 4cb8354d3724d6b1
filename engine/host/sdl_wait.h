// Waiting for input on the window's display connection: SDL's events are pumped only when the
// connection or Xlib's queue may hold something (or an input method's text may be waiting), and
// the sleep to a frame's deadline is one wait on that connection.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace engine {

class sdl_input_wait {
 public:
  // Finds the window's X display connection. Without one (another video driver) every check
  // pumps and the waits go through SDL's own, as they would without this class. `wake_fd`, when
  // not -1, ends every wait at once while it is readable (a signal to end has come).
  void attach(SDL_Window* window, int wake_fd);
  // Lets go of the connection (before SDL closes it); waits go through SDL's again.
  void detach();
  // Pumps SDL's events when Xlib holds events already read from the connection. Input still on
  // the connection wakes sleep_until, which is where it is pumped.
  void pump_if_pending();
  // Sleeps until input may be waiting (on the connection, in Xlib's queue, or from an input
  // method), a signal arrives or the performance counter reaches `deadline`. True when woken
  // before the deadline: pump then and handle what came. Call it with SDL's queue handled.
  bool sleep_until(std::uint64_t deadline);
  // Sleeps until input may be waiting on the connection or in Xlib's queue, or a signal
  // arrives, with no deadline and no input method's pump (a paused program wants nothing else).
  // Call it with SDL's queue handled, and pump when it returns.
  void wait_for_input();
  // Pumps SDL's events now.
  void pump();

 private:
  // Both waits; a `deadline` of no_deadline waits without one.
  bool wait(std::uint64_t deadline, bool input_method_pump);
  bool woken() const;
  bool xlib_queued() const;
  // Events already read from the connection, in Xlib's queue or in xcb's beneath it.
  bool events_read_already();

  int fd_ = -1;              // the display connection; -1 when waiting goes through SDL
  int wake_fd_ = -1;         // ends the waits while readable; -1 when there is none
  void* display_ = nullptr;  // its Display*
  std::uint64_t frequency_ = 0;
  std::uint64_t last_pump_ = 0;  // performance counter at the last pump
  unsigned long looked_at_request_ = 0;  // Xlib's next request number when xcb's queue was read
  bool input_method_possible_ = true;  // false: all of SDL's input comes over the connection
};

}  // namespace engine
