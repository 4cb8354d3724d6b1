// The window host, in this process, on an Xvfb of the test's own: a signal to end that comes
// while the program is busy between two waits (drawing a frame, say) still ends the next wait at
// once, in the frame loop and in the pause. raise() delivers the signal before the wait begins,
// the moment that a wait counting only on being interrupted sleeps through.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/framebuffer.h"
#include "engine/core/host.h"
#include "engine/host/sdl_host.h"
#include "tests/standin/standin_settings.h"
#include "xvfb_session.h"

namespace window_test {
namespace {

using namespace std::chrono_literals;

struct signal_case {
  const char* name;
  int signal;
  bool paused;  // waiting in the pause rather than for the next frame
};

void PrintTo(const signal_case& c, std::ostream* os) { *os << c.name; }

class host_end_signal : public testing::TestWithParam<signal_case> {
 protected:
  void SetUp() override {
    if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; scripts/setup.sh installs it";
    server_ = std::make_unique<xvfb_server>();
    ASSERT_TRUE(server_->ready()) << server_->why();
    // This process is the program here: it takes the settings that put a program on the display.
    for (const std::string& entry : display_settings(server_->display())) {
      const std::size_t equals = entry.find('=');
      ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    for (const std::string& name : unset_for_display()) ::unsetenv(name.c_str());
    // A test run started in the background may inherit these signals ignored; the host leaves an
    // ignored signal ignored, as it should, so they start from their default here.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
  }

  void TearDown() override {
    if (host_) host_->release();
    host_.reset();
    if (server_) server_->stop();
  }

  std::unique_ptr<engine::host> host_;
  std::unique_ptr<xvfb_server> server_;
};

TEST_P(host_end_signal, EndsTheNextWaitAtOnce) {
  host_ = engine::make_sdl_host();
  const project_settings_record settings = standin::window_settings();
  ASSERT_TRUE(host_->open(settings, "Signal"));
  engine::framebuffer frame;
  frame.resize(480, 640);
  // Half a second of frames: the window is mapped and shown, and the events of its start are
  // handled, so that the waits from here on find nothing on the connection.
  for (int i = 0; i < 30; ++i) {
    host_->present(frame);
    host_->wait_next_frame(60.0);
  }
  ASSERT_FALSE(host_->close_requested());

  ASSERT_EQ(::raise(GetParam().signal), 0);
  const auto start = std::chrono::steady_clock::now();
  if (GetParam().paused) {
    host_->wait_for_messages();
  } else {
    // One frame a minute: the wait would last that long if the signal did not end it.
    host_->wait_next_frame(1.0 / 60.0);
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(host_->close_requested());
  EXPECT_LT(waited, 10s);
}

INSTANTIATE_TEST_SUITE_P(window, host_end_signal,
                         testing::Values(signal_case{"SigintInTheFrameLoop", SIGINT, false},
                                         signal_case{"SigtermInTheFrameLoop", SIGTERM, false},
                                         signal_case{"SigintInThePause", SIGINT, true},
                                         signal_case{"SigtermInThePause", SIGTERM, true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace window_test
