/*
 * Parses the window id, opens a display connection of its own, checks that the window takes the
 * message, and only then sends it. Each failure sets why and returns false, and the unique_ptr
 * closes an opened connection on every return path.
 */
#include "close_request.h"

#include <X11/Xlib.h>

#include <charconv>
#include <memory>

namespace window_test {

namespace {

struct display_closer {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// True when the window lists WM_DELETE_WINDOW among the protocols it takes part in.
bool takes_delete(Display* d, Window w, Atom delete_window) {
  Atom* protocols = nullptr;
  int count = 0;
  if (XGetWMProtocols(d, w, &protocols, &count) == 0) return false;
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || protocols[i] == delete_window;
  XFree(protocols);
  return found;
}

}  // namespace

bool send_close_request(const std::string& display, const std::string& window, std::string& why) {
  unsigned long id = 0;
  const char* end = window.data() + window.size();
  // The number must reach the end of the text: "12x" stops at the x and is refused. An empty text
  // would leave ptr equal to end, so it needs its own check.
  if (window.empty() || std::from_chars(window.data(), end, id).ptr != end) {
    why = "bad window id";
    return false;
  }
  const std::unique_ptr<Display, display_closer> d(XOpenDisplay(display.c_str()));
  if (!d) {
    why = "cannot open display " + display;
    return false;
  }
  const Atom protocols = XInternAtom(d.get(), "WM_PROTOCOLS", False);
  const Atom delete_window = XInternAtom(d.get(), "WM_DELETE_WINDOW", False);
  const Window w = static_cast<Window>(id);
  if (!takes_delete(d.get(), w, delete_window)) {
    why = "the window does not take WM_DELETE_WINDOW";
    return false;
  }
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(delete_window);
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  if (XSendEvent(d.get(), w, False, NoEventMask, &e) == 0) {
    why = "XSendEvent failed";
    return false;
  }
  // XSendEvent only queues the request; this round trip makes the server process it before success
  // is returned.
  XSync(d.get(), False);
  return true;
}

}  // namespace window_test
