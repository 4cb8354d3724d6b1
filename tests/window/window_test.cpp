// The real SDL2 window under Xvfb: the stand-in program is typed into with xdotool, read back from
// xwd screenshots, paused by moving the focus to the root window, and ended with Escape.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "xwd_image.h"

namespace window_test {
namespace {

using namespace std::chrono_literals;

const char* const standin_title = "WindowStandin";
constexpr milliseconds tool_timeout = 20s;
constexpr milliseconds settle_timeout = 5s;

// What the stand-in shows; the picture follows the description at the top of window_standin.cpp.
struct shown_state {
  unsigned last = 0, count = 0, sum = 0;
  bool shift = false, up = false, right_ctrl = false;
  int mouse_x = 0, mouse_y = 0;
  bool left = false;

  void typed(unsigned byte) {
    last = byte;
    ++count;
    sum += byte;
  }
};

picture expected_picture(const shown_state& s) {
  picture p;
  p.width = 480;
  p.height = 640;
  p.pixels.assign(480u * 640u, 0x203040u);
  auto rgb = [](unsigned r, unsigned g, unsigned b) {
    return ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
  };
  auto grey = [&](unsigned l) { return rgb(l, l, l); };
  for (int y = 600; y < 640; ++y) {
    for (int x = 0; x < 480; ++x) {
      p.pixels[static_cast<std::size_t>(y) * 480 + static_cast<std::size_t>(x)] =
          rgb(static_cast<unsigned>(x / 2), static_cast<unsigned>(255 - (y - 600)), 0x80);
    }
  }
  auto box = [&](int x0, std::uint32_t colour) {
    for (int y = 20; y < 80; ++y) {
      for (int x = x0; x < x0 + 60; ++x) {
        p.pixels[static_cast<std::size_t>(y) * 480 + static_cast<std::size_t>(x)] = colour;
      }
    }
  };
  box(20, grey(s.last));
  box(100, grey(s.count));
  box(180, grey(s.sum));
  box(260, rgb(s.shift ? 255 : 0, s.up ? 255 : 0, s.right_ctrl ? 255 : 0));
  box(340, rgb(static_cast<unsigned>(s.mouse_x / 2), static_cast<unsigned>(s.mouse_y / 3),
               s.left ? 255 : 0));
  return p;
}

std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }

std::string file_text(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    std::fclose(f);
  }
  return text;
}

std::string hex(std::uint32_t v) {
  std::ostringstream o;
  o << "0x" << std::hex << v;
  return o.str();
}

// An Xvfb server of its own, on the display number it picks itself (-displayfd).
class xvfb_server {
 public:
  xvfb_server() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      why_ = "no pipe";
      return;
    }
    server_ = std::make_unique<child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp"},
        environment_with({}, {}), false, false, fds[1]);
    ::close(fds[1]);
    if (!server_->started()) {
      ::close(fds[0]);
      why_ = "Xvfb did not start";
      return;
    }
    // Xvfb writes the display number and a newline once it accepts clients.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c[16];
      const ssize_t got = ::read(fds[0], c, sizeof c);
      if (got <= 0) break;
      number.append(c, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      why_ = "Xvfb gave no display number";
      return;
    }
    display_ = ":" + first_line(number);
  }
  ~xvfb_server() {
    if (server_) server_->stop();
  }
  xvfb_server(const xvfb_server&) = delete;
  xvfb_server& operator=(const xvfb_server&) = delete;

  bool ready() const { return !display_.empty(); }
  const std::string& display() const { return display_; }
  const std::string& why() const { return why_; }

 private:
  std::unique_ptr<child> server_;
  std::string display_;
  std::string why_;
};

class window_session {
 public:
  explicit window_session(std::vector<std::string> env) : env_(std::move(env)) {}

  // Runs xdotool with the arguments; fails the test when it does not succeed.
  testing::AssertionResult xdo(const std::vector<std::string>& args, std::string* out = nullptr) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const tool_result r = run_tool(argv, env_, tool_timeout);
    if (out != nullptr) *out = r.out;
    if (!r.finished) return testing::AssertionFailure() << "xdotool " << args.at(0) << " hung";
    if (r.exit_code != 0) {
      return testing::AssertionFailure()
             << "xdotool " << args.at(0) << " exited " << r.exit_code << ": " << r.err;
    }
    return testing::AssertionSuccess();
  }

  testing::AssertionResult screenshot(const std::string& window, picture& p) {
    const tool_result r = run_tool({"xwd", "-id", window, "-silent"}, env_, tool_timeout);
    if (!r.finished || r.exit_code != 0) {
      return testing::AssertionFailure() << "xwd failed: " << r.err;
    }
    std::string why;
    if (!parse_xwd(r.out, p, why)) return testing::AssertionFailure() << "xwd image: " << why;
    return testing::AssertionSuccess();
  }

  // Compares the window with the expected picture, once or until it matches within the settle
  // time. On a mismatch both pictures are saved and the first bad pixel is reported.
  testing::AssertionResult shows(const std::string& window, const shown_state& s,
                                 const std::string& label, bool wait = true) {
    const picture want = expected_picture(s);
    const auto deadline = std::chrono::steady_clock::now() + settle_timeout;
    picture got;
    for (;;) {
      if (testing::AssertionResult r = screenshot(window, got); !r) return r;
      if (got.width == want.width && got.height == want.height && got.pixels == want.pixels) {
        return testing::AssertionSuccess();
      }
      if (!wait || std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(50ms);
    }
    const std::string base =
        (std::filesystem::temp_directory_path() / ("window_test_" + label)).string();
    save_ppm(got, base + "_got.ppm");
    save_ppm(want, base + "_want.ppm");
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << label << ": the window does not show the expected picture (saved " << base
            << "_got.ppm and _want.ppm)";
    if (got.width != want.width || got.height != want.height) {
      return failure << "; size " << got.width << "x" << got.height;
    }
    for (int y = 0; y < want.height; ++y) {
      for (int x = 0; x < want.width; ++x) {
        if (got.at(x, y) != want.at(x, y)) {
          return failure << "; first bad pixel (" << x << ", " << y << "): " << hex(got.at(x, y))
                         << " instead of " << hex(want.at(x, y));
        }
      }
    }
    return failure;
  }

  testing::AssertionResult titled(const std::string& window, const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + settle_timeout;
    std::string name;
    for (;;) {
      if (testing::AssertionResult r = xdo({"getwindowname", window}, &name); !r) return r;
      name = first_line(name);
      if (name == title) return testing::AssertionSuccess();
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(50ms);
    }
    return testing::AssertionFailure() << "title \"" << name << "\" instead of \"" << title << "\"";
  }

 private:
  std::vector<std::string> env_;
};

bool tools_missing(std::string& which) {
  for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
    if (!on_path(tool)) {
      which = tool;
      return true;
    }
  }
  return false;
}

TEST(window, TypedTextKeysPointerPauseAndEscapeInARealWindow) {
  std::string missing;
  if (tools_missing(missing)) {
    GTEST_SKIP() << missing << " is not installed; scripts/setup.sh installs it";
  }
  xvfb_server x;
  ASSERT_TRUE(x.ready()) << x.why();
  const std::vector<std::string> display = {"DISPLAY=" + x.display(), "LANG=C.UTF-8",
                                             "SDL_VIDEODRIVER=x11"};
  const std::vector<std::string> unset = {"LC_ALL", "WAYLAND_DISPLAY"};
  window_session w(environment_with(display, unset));

  // Under the sanitizers, leaks inside the system's libraries are not the program's to answer.
  std::vector<std::string> program_env = display;
  const char* lsan = std::getenv("LSAN_OPTIONS");
  program_env.push_back(std::string("LSAN_OPTIONS=") +
                        (lsan != nullptr ? std::string(lsan) + ":" : "") +
                        "suppressions=" + WINDOW_LSAN_SUPPRESSIONS);
  const std::string program_log =
      (std::filesystem::temp_directory_path() / "window_test_program_stderr.txt").string();
  child program({WINDOW_STANDIN_PATH}, environment_with(program_env, unset), false, false, -1,
                program_log);
  ASSERT_TRUE(program.started());

  std::string found;
  ASSERT_TRUE(w.xdo({"search", "--sync", "--onlyvisible", "--name",
                     std::string("^") + standin_title + "$"},
                    &found));
  const std::string win = first_line(found);
  ASSERT_FALSE(win.empty());
  std::string roots;
  ASSERT_TRUE(w.xdo({"search", "--maxdepth", "0", "--name", ""}, &roots));
  const std::string root = first_line(roots);
  EXPECT_TRUE(w.titled(win, standin_title));

  // The pointer over the window, then the keyboard focus on it.
  shown_state s;
  ASSERT_TRUE(w.xdo({"mousemove", "--window", win, "100", "300"}));
  s.mouse_x = 100, s.mouse_y = 300;
  EXPECT_TRUE(w.shows(win, s, "pointer"));
  ASSERT_TRUE(w.xdo({"windowfocus", "--sync", win}));

  // UTF-8 text: a, Z, e acute (Latin-1 0xE9), the euro sign (no Latin-1 byte: dropped), b.
  ASSERT_TRUE(w.xdo({"type", "--delay", "30", "aZ\xC3\xA9\xE2\x82\xAC" "b"}));
  for (const unsigned byte : {0x61u, 0x5Au, 0xE9u, 0x62u}) s.typed(byte);
  EXPECT_TRUE(w.shows(win, s, "typed_text"));

  // Keys that type no text but bytes: Backspace 8, Tab 9, keypad Enter and Enter as line feeds.
  ASSERT_TRUE(w.xdo({"key", "--delay", "30", "BackSpace", "Tab", "KP_Enter", "Return"}));
  for (const unsigned byte : {8u, 9u, 10u, 10u}) s.typed(byte);
  EXPECT_TRUE(w.shows(win, s, "typed_keys"));

  // Key state by set-1 code: left Shift 0x2A, and the extended Up 0xC8 and right Ctrl 0x9D.
  ASSERT_TRUE(w.xdo({"keydown", "Shift_L", "Up", "Control_R"}));
  s.shift = s.up = s.right_ctrl = true;
  EXPECT_TRUE(w.shows(win, s, "keys_down"));
  ASSERT_TRUE(w.xdo({"keyup", "Shift_L", "Up", "Control_R"}));
  s.shift = s.up = s.right_ctrl = false;
  EXPECT_TRUE(w.shows(win, s, "keys_up"));

  // A pointer beyond an edge is reported at that edge: both ends of the range.
  ASSERT_TRUE(w.xdo({"mousemove_relative", "--", "-2000", "-2000"}));
  s.mouse_x = 0, s.mouse_y = 0;
  EXPECT_TRUE(w.shows(win, s, "pointer_above_left"));
  ASSERT_TRUE(w.xdo({"mousemove_relative", "4000", "4000"}));
  s.mouse_x = 480, s.mouse_y = 640;
  EXPECT_TRUE(w.shows(win, s, "pointer_below_right"));

  // Focus on the root window pauses the loop: the title says so and the picture stands still
  // while the pointer moves over the window.
  ASSERT_TRUE(w.xdo({"windowfocus", "--sync", root}));
  EXPECT_TRUE(w.titled(win, std::string(standin_title) + " <pause>"));
  ASSERT_TRUE(w.xdo({"mousemove", "--window", win, "300", "90"}));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(w.shows(win, s, "paused", false));
  // Unmapped and mapped again, the window loses its pixels; nothing is presented while paused,
  // so only the redraw on the expose can bring the picture back.
  ASSERT_TRUE(w.xdo({"windowunmap", "--sync", win}));
  ASSERT_TRUE(w.xdo({"windowmap", "--sync", win}));
  EXPECT_TRUE(w.shows(win, s, "exposed_while_paused"));
  EXPECT_TRUE(w.titled(win, std::string(standin_title) + " <pause>"));

  // Focus back: the title is restored and the loop goes on.
  ASSERT_TRUE(w.xdo({"windowfocus", "--sync", win}));
  EXPECT_TRUE(w.titled(win, standin_title));
  s.mouse_x = 300, s.mouse_y = 90;
  EXPECT_TRUE(w.shows(win, s, "resumed"));

  // Escape ends the program, status 0.
  ASSERT_TRUE(w.xdo({"key", "Escape"}));
  int status = 0;
  ASSERT_TRUE(program.wait_for(10s, status)) << "the program did not end on Escape";
  ASSERT_TRUE(WIFEXITED(status)) << "raw status " << status << "; its standard error:\n"
                                 << file_text(program_log);
  EXPECT_EQ(WEXITSTATUS(status), 0) << file_text(program_log);
}

// No display: with the X11 driver asked for, and with SDL left to pick one, where it would fall
// back to a driver that shows nothing.
class no_display : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(no_display, TheProgramSaysSoOnOneLineAndExitsWithOne) {
  const std::filesystem::path runtime = std::filesystem::temp_directory_path();
  std::vector<std::string> set = GetParam();
  // A runtime folder keeps the Wayland client library from complaining on its own line.
  set.push_back("XDG_RUNTIME_DIR=" + runtime.string());
  const tool_result r = run_tool(
      {WINDOW_STANDIN_PATH},
      environment_with(set, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}), tool_timeout);
  ASSERT_TRUE(r.finished) << "the program ran on without a display";
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(window, no_display,
                         testing::Values(std::vector<std::string>{"SDL_VIDEODRIVER=x11"},
                                         std::vector<std::string>{}));

}  // namespace
}  // namespace window_test
