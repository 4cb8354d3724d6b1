// The window host as a citizen of the desktop, under Xvfb, in the stand-in and in the calculator
// itself: it lets the screen saver come on and asks nothing of the compositor, opens its window on
// screens of other depths, ends promptly with status 1 when its display goes, and ends in order on
// SIGTERM and SIGINT.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "standin_picture.h"
#include "x_connection.h"
#include "xvfb_session.h"
#include "xwd_image.h"

namespace window_test {
namespace {

using namespace std::chrono_literals;

// A program that the tests start: its file and its window's title. Its messages lead with its
// name, the title in lower case.
struct program_under_test {
  const char* path;
  const char* title;
  const char* lost_display_line;
};
const program_under_test standin{WINDOW_STANDIN_PATH, standin_title,
                                 "windowstandin: lost the connection to the display\n"};
const program_under_test plurimetra{PLURIMETRA_PATH, "Plurimetra",
                                    "plurimetra: lost the connection to the display\n"};
// How long the program may take to end once its display has gone.
constexpr milliseconds lost_display_limit = 2s;

// The stand-in running in its window on an Xvfb of its own.
class standin_window : public testing::Test {
 protected:
  // Starts Xvfb with `screen` and the stand-in on it, and waits for its window. `lsan_options`
  // are added to the program's LeakSanitizer options (under the sanitizers).
  void start(const std::string& screen = "1024x768x24", const std::string& lsan_options = "",
             const program_under_test& program = standin) {
    const std::string missing = missing_x_tool();
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed; scripts/setup.sh installs it";
    server_ = std::make_unique<xvfb_server>(screen);
    ASSERT_TRUE(server_->ready()) << server_->why();
    x_ = std::make_unique<window_session>(
        environment_with(display_settings(server_->display()), unset_for_display()));
    log_ = (std::filesystem::temp_directory_path() /
            ("desktop_test_stderr_" + std::to_string(getpid()) + ".txt"))
               .string();
    std::vector<std::string> env = program_environment(server_->display(), WINDOW_LSAN_SUPPRESSIONS);
    for (std::string& e : env) {
      if (!lsan_options.empty() && e.starts_with("LSAN_OPTIONS=")) e += ":" + lsan_options;
    }
    program_ = std::make_unique<child_process>(std::vector<std::string>{program.path}, env,
                                               x_support::child_streams::stderr_to(log_));
    ASSERT_TRUE(program_->started());
    ASSERT_TRUE(x_->find_window(program.title, win_));
  }

  void TearDown() override {
    if (program_) program_->stop();
    if (server_) server_->stop();
    if (!log_.empty()) std::filesystem::remove(log_);
  }

  // Focus on the root window: the program pauses and blocks on window messages.
  void pause(const char* title = standin_title) {
    std::string roots;
    ASSERT_TRUE(x_->xdo({"search", "--maxdepth", "0", "--name", ""}, &roots));
    ASSERT_TRUE(x_->xdo({"windowfocus", "--sync", first_line(roots)}));
    ASSERT_TRUE(x_->titled(win_, std::string(title) + " <pause>"));
  }

  // The program has ended within `limit` with exit status `want` and is no longer there.
  testing::AssertionResult ended_with(int want, milliseconds limit) {
    const pid_t pid = program_->pid();
    int status = 0;
    if (!program_->wait_for(limit, status)) {
      return testing::AssertionFailure() << "still running after " << limit.count() << " ms";
    }
    if (::kill(pid, 0) == 0 || errno != ESRCH) {
      return testing::AssertionFailure() << "process " << pid << " is still there";
    }
    if (!WIFEXITED(status)) {
      return testing::AssertionFailure() << "raw status " << status << "; standard error:\n"
                                         << file_text(log_);
    }
    if (WEXITSTATUS(status) != want) {
      return testing::AssertionFailure() << "status " << WEXITSTATUS(status) << " instead of "
                                         << want << "; standard error:\n"
                                         << file_text(log_);
    }
    return testing::AssertionSuccess();
  }

  std::unique_ptr<xvfb_server> server_;
  std::unique_ptr<window_session> x_;
  std::unique_ptr<child_process> program_;
  std::string log_;
  std::string win_;
};

TEST_F(standin_window, LetsTheScreenSaverComeOnAndAsksNoCompositorBypass) {
  ASSERT_NO_FATAL_FAILURE(start());
  x_connection c(server_->display());
  ASSERT_TRUE(c.connected());
  EXPECT_FALSE(c.has_property(win_, "_NET_WM_BYPASS_COMPOSITOR"));

  // The program idles on screen, drawing its frames; nothing sends input.
  c.set_screen_saver_timeout(1);
  bool on = false;
  std::string why;
  const auto deadline = std::chrono::steady_clock::now() + 6s;
  while (!on && std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(c.screen_saver_on(on, why)) << why;
    if (!on) std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(on) << "the screen saver stayed off for 6 s with a timeout of 1 s";
  EXPECT_TRUE(program_->running());
}

// A screen of another depth than 24, and the number of bits a channel its pixels keep.
struct depth_case {
  const char* name;
  const char* screen;
  std::array<int, 3> bits;  // red, green, blue, at most 8: xwd's pictures come at 8 bits
  // Added to the program's LeakSanitizer options.
  const char* lsan_options = "";
};

void PrintTo(const depth_case& c, std::ostream* os) { *os << c.name; }

// Each channel cut to its top `bits`: what remains of an 8-bit channel on such a screen, and of
// a channel that xwd widened to 8 bits from that many.
picture reduced(const picture& p, const std::array<int, 3>& bits) {
  picture r = p;
  std::uint32_t mask = 0;
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t keep = (0xFFu << (8 - bits[static_cast<std::size_t>(i)])) & 0xFFu;
    mask |= keep << (16 - 8 * i);
  }
  for (std::uint32_t& px : r.pixels) px &= mask;
  return r;
}

class screen_depth : public standin_window, public testing::WithParamInterface<depth_case> {};

TEST_P(screen_depth, TheWindowOpensAndShowsThePicture) {
  ASSERT_NO_FATAL_FAILURE(start(GetParam().screen, GetParam().lsan_options));
  shown_state s;
  ASSERT_TRUE(x_->xdo({"mousemove", "--window", win_, "100", "300"}));
  s.mouse_x = 100, s.mouse_y = 300;
  const picture want = reduced(expected_picture(s), GetParam().bits);
  picture last;
  const bool same = x_->settles(
      win_, [&](const picture& got) { return reduced(got, GetParam().bits).pixels == want.pixels; },
      last);
  EXPECT_TRUE(same ? testing::AssertionSuccess()
                   : same_picture(reduced(last, GetParam().bits), want,
                                  std::string("depth_") + GetParam().name));
  // Escape ends it in order, the fallback's teardown included.
  ASSERT_TRUE(x_->xdo({"windowfocus", "--sync", win_}));
  ASSERT_TRUE(x_->xdo({"key", "Escape"}));
  EXPECT_TRUE(ended_with(0, 10s));
  EXPECT_EQ(file_text(log_), "");
}

INSTANTIATE_TEST_SUITE_P(
    window, screen_depth,
    testing::Values(depth_case{"16", "1024x768x16", {5, 6, 5}},
                    // 10 bits a channel: no direct window surface, the renderer serves it.
                    // Its OpenGL driver leaves a few blocks behind that LeakSanitizer can only
                    // report at exit, once SDL has unloaded the driver and its symbols with it:
                    // no suppression can name them, so leaks are not checked on this run.
                    depth_case{"30", "1024x768x30", {8, 8, 8}, "detect_leaks=0"}),
    [](const auto& test) { return std::string("Depth") + test.param.name; });

// How the display goes: from the frame loop or the pause, with or without a SIGTERM at once.
struct loss_case {
  const char* name;
  bool paused;
  bool sigterm;
  const char* screen = "1024x768x24";
  const program_under_test* program = &standin;
};

void PrintTo(const loss_case& c, std::ostream* os) { *os << c.name; }

class display_loss : public standin_window, public testing::WithParamInterface<loss_case> {};

TEST_P(display_loss, EndsTheProgramAtOnceWithStatusOneAndOneLine) {
  const program_under_test& program = *GetParam().program;
  ASSERT_NO_FATAL_FAILURE(start(GetParam().screen, "", program));
  if (GetParam().paused) {
    ASSERT_NO_FATAL_FAILURE(pause(program.title));
  } else {
    ASSERT_TRUE(x_->titled(win_, program.title));
  }
  // The server is gone (ended and reaped) before the signal comes, so the shutdown that the
  // signal starts meets the dead connection too.
  server_->stop();
  if (GetParam().sigterm) ::kill(program_->pid(), SIGTERM);
  EXPECT_TRUE(ended_with(1, lost_display_limit));
  EXPECT_EQ(file_text(log_), program.lost_display_line);
}

INSTANTIATE_TEST_SUITE_P(window, display_loss,
                         testing::Values(loss_case{"InTheFrameLoop", false, false},
                                         loss_case{"InThePause", true, false},
                                         loss_case{"WithSigtermInTheFrameLoop", false, true},
                                         loss_case{"WithSigtermInThePause", true, true},
                                         // The window surface served by SDL's renderer.
                                         loss_case{"ThroughTheRenderer", false, false,
                                                   "1024x768x30"},
                                         // The calculator itself, in its loop and paused.
                                         loss_case{"TheProgramInItsFrameLoop", false, false,
                                                   "1024x768x24", &plurimetra},
                                         loss_case{"TheProgramPaused", true, true, "1024x768x24",
                                                   &plurimetra}),
                         [](const auto& test) { return std::string(test.param.name); });

// A signal to end while the display lives: the orderly end, status 0, nothing on standard error.
class end_signal : public standin_window, public testing::WithParamInterface<int> {};

TEST_P(end_signal, EndsInOrderWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(x_->titled(win_, standin_title));
  ::kill(program_->pid(), GetParam());
  EXPECT_TRUE(ended_with(0, 10s));
  EXPECT_EQ(file_text(log_), "");
}

INSTANTIATE_TEST_SUITE_P(window, end_signal, testing::Values(SIGTERM, SIGINT),
                         [](const auto& test) {
                           return std::string(test.param == SIGTERM ? "Sigterm" : "Sigint");
                         });

}  // namespace
}  // namespace window_test
