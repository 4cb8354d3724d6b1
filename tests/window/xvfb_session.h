// An X server of the test's own (Xvfb) and the tools that drive a window on it: xdotool for input
// and window look-ups, xwd for screenshots compared pixel for pixel.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/xvfb.h"
#include "xwd_image.h"

namespace window_test {

using x_support::child_process;
using x_support::environment_with;
using x_support::milliseconds;
using x_support::on_path;
using x_support::run_tool;
using x_support::tool_result;
using x_support::xvfb_server;

inline constexpr milliseconds tool_timeout{20000};
// How long a window may take to show what the test waits for.
inline constexpr milliseconds settle_timeout{5000};

std::string first_line(const std::string& s);
// The whole file, or empty when it cannot be read.
std::string file_text(const std::string& path);
std::string hex(std::uint32_t v);

// The first of Xvfb, xdotool, xwd and xmodmap that is not on PATH; empty when all are there.
std::string missing_x_tool();

// The NAME=value entries that put a program or a tool on the display.
std::vector<std::string> display_settings(const std::string& display);
// Names that must not leak in from the test's own environment.
const std::vector<std::string>& unset_for_display();
// The environment for a program under test on the display: the display settings, and under the
// sanitizers the leak suppressions file added to LSAN_OPTIONS.
std::vector<std::string> program_environment(const std::string& display,
                                             const std::string& lsan_suppressions);

// Compares two pictures; on a difference saves both as PPM files named after the label in the
// temporary folder and reports the first bad pixel.
testing::AssertionResult same_picture(const picture& got, const picture& want,
                                      const std::string& label);

class window_session {
 public:
  explicit window_session(std::vector<std::string> env) : env_(std::move(env)) {}

  // Runs xdotool with the arguments; fails when it does not succeed.
  testing::AssertionResult xdo(const std::vector<std::string>& args, std::string* out = nullptr);
  // Waits for a visible window whose title is exactly `title`; its id goes to `id`.
  testing::AssertionResult find_window(const std::string& title, std::string& id);
  testing::AssertionResult screenshot(const std::string& window, picture& p);
  // Takes screenshots until one satisfies `ok` or the settle time is up (one only, without
  // `wait`); the last one taken is left in `last`. False also when a screenshot fails.
  bool settles(const std::string& window, const std::function<bool(const picture&)>& ok,
               picture& last, bool wait = true);
  // Waits until the window shows exactly `want`; on a mismatch see same_picture. The last
  // screenshot goes to `got` when asked for.
  testing::AssertionResult shows(const std::string& window, const picture& want,
                                 const std::string& label, bool wait = true,
                                 picture* got = nullptr);
  // Waits until the window's title is exactly `title`.
  testing::AssertionResult titled(const std::string& window, const std::string& title);
  // Puts each keysym that no key has yet on a keycode of its own, so that xdotool sends it as it
  // sends any other key. Left unmapped, xdotool maps a spare keycode for the one key and restores
  // the map at once, and a program that reads the key after that finds no character on it. Xvfb
  // resets the map when its last client leaves: call this while the program is connected.
  testing::AssertionResult map_keysyms(const std::vector<std::string>& keysyms);

 private:
  std::vector<std::string> env_;
};

}  // namespace window_test
