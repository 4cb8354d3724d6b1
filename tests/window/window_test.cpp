// The real SDL2 window under Xvfb: the stand-in program is typed into with xdotool, read back from
// xwd screenshots, paused by moving the focus to the root window, and ended with Escape.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "standin_picture.h"
#include "xvfb_session.h"
#include "xwd_image.h"

namespace window_test {
namespace {

using namespace std::chrono_literals;

TEST(window, TypedTextKeysPointerPauseAndEscapeInARealWindow) {
  const std::string missing = missing_x_tool();
  if (!missing.empty()) {
    GTEST_SKIP() << missing << " is not installed; scripts/setup.sh installs it";
  }
  xvfb_server x;
  ASSERT_TRUE(x.ready()) << x.why();
  window_session w(environment_with(display_settings(x.display()), unset_for_display()));
  const std::string program_log =
      (std::filesystem::temp_directory_path() /
       ("window_test_program_stderr_" + std::to_string(getpid()) + ".txt"))
          .string();
  child_process program({WINDOW_STANDIN_PATH},
                        program_environment(x.display(), WINDOW_LSAN_SUPPRESSIONS),
                        x_support::child_streams::stderr_to(program_log));
  ASSERT_TRUE(program.started());

  std::string win;
  ASSERT_TRUE(w.find_window(standin_title, win));
  std::string roots;
  ASSERT_TRUE(w.xdo({"search", "--maxdepth", "0", "--name", ""}, &roots));
  const std::string root = first_line(roots);
  EXPECT_TRUE(w.titled(win, standin_title));

  // The pointer over the window, then the keyboard focus on it.
  shown_state s;
  ASSERT_TRUE(w.xdo({"mousemove", "--window", win, "100", "300"}));
  s.mouse_x = 100, s.mouse_y = 300;
  EXPECT_TRUE(w.shows(win, expected_picture(s), "pointer"));
  ASSERT_TRUE(w.xdo({"windowfocus", "--sync", win}));

  // Text: a, Z, e acute (Latin-1 0xE9), the euro sign (no Latin-1 byte: dropped), b. The two
  // keysyms that the default keyboard map lacks get keys of their own first.
  ASSERT_TRUE(w.map_keysyms({"eacute", "EuroSign"}));
  ASSERT_TRUE(w.xdo({"key", "--delay", "30", "a", "Z", "eacute", "EuroSign", "b"}));
  for (const unsigned byte : {0x61u, 0x5Au, 0xE9u, 0x62u}) s.typed(byte);
  EXPECT_TRUE(w.shows(win, expected_picture(s), "typed_text"));

  // Keys that type no text but bytes: Backspace 8, Tab 9, keypad Enter and Enter as line feeds.
  ASSERT_TRUE(w.xdo({"key", "--delay", "30", "BackSpace", "Tab", "KP_Enter", "Return"}));
  for (const unsigned byte : {8u, 9u, 10u, 10u}) s.typed(byte);
  EXPECT_TRUE(w.shows(win, expected_picture(s), "typed_keys"));

  // Key state by set-1 code: left Shift 0x2A, and the extended Up 0xC8 and right Ctrl 0x9D.
  ASSERT_TRUE(w.xdo({"keydown", "Shift_L", "Up", "Control_R"}));
  s.shift = s.up = s.right_ctrl = true;
  EXPECT_TRUE(w.shows(win, expected_picture(s), "keys_down"));
  ASSERT_TRUE(w.xdo({"keyup", "Shift_L", "Up", "Control_R"}));
  s.shift = s.up = s.right_ctrl = false;
  EXPECT_TRUE(w.shows(win, expected_picture(s), "keys_up"));

  // A pointer beyond an edge is reported at that edge: both ends of the range.
  ASSERT_TRUE(w.xdo({"mousemove_relative", "--", "-2000", "-2000"}));
  s.mouse_x = 0, s.mouse_y = 0;
  EXPECT_TRUE(w.shows(win, expected_picture(s), "pointer_above_left"));
  ASSERT_TRUE(w.xdo({"mousemove_relative", "4000", "4000"}));
  s.mouse_x = 480, s.mouse_y = 640;
  EXPECT_TRUE(w.shows(win, expected_picture(s), "pointer_below_right"));

  // Focus on the root window pauses the loop: the title says so and the picture stands still
  // while the pointer moves over the window.
  ASSERT_TRUE(w.xdo({"windowfocus", "--sync", root}));
  EXPECT_TRUE(w.titled(win, std::string(standin_title) + " <pause>"));
  ASSERT_TRUE(w.xdo({"mousemove", "--window", win, "300", "90"}));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(w.shows(win, expected_picture(s), "paused", false));
  // Unmapped and mapped again, the window loses its pixels; nothing is presented while paused,
  // so only the redraw on the expose can bring the picture back.
  ASSERT_TRUE(w.xdo({"windowunmap", "--sync", win}));
  ASSERT_TRUE(w.xdo({"windowmap", "--sync", win}));
  EXPECT_TRUE(w.shows(win, expected_picture(s), "exposed_while_paused"));
  EXPECT_TRUE(w.titled(win, std::string(standin_title) + " <pause>"));

  // Focus back: the title is restored and the loop goes on.
  ASSERT_TRUE(w.xdo({"windowfocus", "--sync", win}));
  EXPECT_TRUE(w.titled(win, standin_title));
  s.mouse_x = 300, s.mouse_y = 90;
  EXPECT_TRUE(w.shows(win, expected_picture(s), "resumed"));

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
