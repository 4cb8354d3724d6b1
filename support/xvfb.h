// An Xvfb server of the caller's own, on the display number it picks itself (-displayfd), stopped
// when the object goes.
#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"

namespace x_support {

// What the server does when its last client leaves. Xvfb starts afresh then (keyboard map,
// resources, atoms), and a client that connects meanwhile waits for that: a desktop, where a
// window manager and others stay connected, never does.
enum class when_last_client_leaves { reset, keep_going };

class xvfb_server {
 public:
  // Starts Xvfb with one screen, by default 1024x768 of 24-bit colour ("WxHxDEPTH"), and waits
  // until it takes clients.
  explicit xvfb_server(const std::string& screen = "1024x768x24",
                       when_last_client_leaves last = when_last_client_leaves::reset);
  // Ends the server (its clients lose their connection) and reaps it.
  void stop();
  bool ready() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"
  const std::string& why() const { return why_; }

 private:
  std::unique_ptr<child_process> server_;
  std::string display_;
  std::string why_;
};

}  // namespace x_support
