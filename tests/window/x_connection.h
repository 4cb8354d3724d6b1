// A connection of the test's own to its X display, for what the command-line tools do not tell:
// the screen saver's state (the MIT-SCREEN-SAVER extension) and a window's properties. While it
// is open, Xvfb also keeps the settings made through it (a server resets them when its last
// client goes).
#pragma once

#include <string>

struct _XDisplay;

namespace window_test {

class x_connection {
 public:
  explicit x_connection(const std::string& display);
  ~x_connection();
  x_connection(const x_connection&) = delete;
  x_connection& operator=(const x_connection&) = delete;

  bool connected() const { return display_ != nullptr; }
  // Lets the screen saver come on after `seconds` without input.
  void set_screen_saver_timeout(int seconds);
  // Whether the screen saver is on; false with a reason when the server cannot say.
  bool screen_saver_on(bool& on, std::string& why);
  // Whether the window (xdotool's decimal id) carries the property named `name`.
  bool has_property(const std::string& window, const char* name);

 private:
  _XDisplay* display_ = nullptr;
};

}  // namespace window_test
