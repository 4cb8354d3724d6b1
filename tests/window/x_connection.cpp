/*
 * Holds one Xlib connection from construction to destruction and puts its questions to the server
 * over it. Opening may fail and leave display_ null, so each method that uses the connection
 * checks it first.
 */
#include "x_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>

namespace window_test {

x_connection::x_connection(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

x_connection::~x_connection() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

void x_connection::set_screen_saver_timeout(int seconds) {
  if (display_ == nullptr) return;
  XSetScreenSaver(display_, seconds, seconds, PreferBlanking, AllowExposures);
  // The setting is only queued until the sync, which has the server apply it before the caller
  // starts timing.
  XSync(display_, False);
}

bool x_connection::screen_saver_on(bool& on, std::string& why) {
  if (display_ == nullptr) {
    why = "no connection to the display";
    return false;
  }
  int event_base = 0;
  int error_base = 0;
  // The extension must be present before it is queried; the two bases are required outputs that
  // nothing here reads.
  if (!XScreenSaverQueryExtension(display_, &event_base, &error_base)) {
    why = "the server has no MIT-SCREEN-SAVER extension";
    return false;
  }
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (info == nullptr) {
    why = "out of memory";
    return false;
  }
  const bool ok = XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info) != 0;
  // A failed query leaves on false, and info is read only after a successful one.
  on = ok && info->state == ScreenSaverOn;
  XFree(info);
  if (!ok) why = "XScreenSaverQueryInfo failed";
  return ok;
}

bool x_connection::has_property(const std::string& window, const char* name) {
  if (display_ == nullptr) return false;
  // True asks only for an existing atom, so the lookup does not create the name it tests for.
  const Atom atom = XInternAtom(display_, name, True);
  if (atom == None) return false;  // no client has named it, so no window carries it
  int count = 0;
  Atom* atoms = XListProperties(display_, std::strtoul(window.c_str(), nullptr, 10), &count);
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || atoms[i] == atom;
  if (atoms != nullptr) XFree(atoms);
  return found;
}

}  // namespace window_test
