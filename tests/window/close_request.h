// The close request a window manager sends when the user closes a window: a WM_PROTOCOLS client
// message carrying WM_DELETE_WINDOW. xdotool has no command that sends it.
#pragma once

#include <string>

namespace window_test {

// Sends the close request to the window (a decimal id, as xdotool prints it) on the display.
// False with a short reason when the display cannot be opened or the window does not take the
// request.
bool send_close_request(const std::string& display, const std::string& window, std::string& why);

}  // namespace window_test
