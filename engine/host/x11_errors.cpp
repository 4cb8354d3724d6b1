// Xlib's error handlers for the window host.
#include "engine/host/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <string>

#include "engine/core/messages.h"

namespace engine {
namespace {

XErrorHandler previous_error_handler = nullptr;
// The handler's line, made when the handlers are installed: the handler itself only writes it.
std::string lost_connection_line;

int on_lost_connection(Display*) {
  // Only async-signal-safe calls: Xlib may be anywhere inside a request here.
  [[maybe_unused]] const ssize_t written =
      ::write(STDERR_FILENO, lost_connection_line.data(), lost_connection_line.size());
  ::_exit(1);
}

int on_protocol_error(Display* display, XErrorEvent* error) {
  // SDL wakes a thread blocked on events by sending its window a message over a second connection;
  // when the window is destroyed before the server reads that message, the server answers
  // BadWindow. Nothing was lost, and Xlib's default handler would end the process over it.
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return previous_error_handler != nullptr ? previous_error_handler(display, error) : 0;
}

}  // namespace

void install_x11_error_handlers() {
  lost_connection_line = program_name() + ": lost the connection to the display\n";
  XSetIOErrorHandler(on_lost_connection);
  const XErrorHandler previous = XSetErrorHandler(on_protocol_error);
  if (previous != on_protocol_error) previous_error_handler = previous;
}

}  // namespace engine
