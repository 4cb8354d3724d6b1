// The engine's start-up and end on the headless host: the window from the settings, the working
// directory, the pointer, a window that cannot be had, and the process's real end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/framebuffer.h"
#include "engine/frame/draw_calls.h"
#include "engine/frame/frame.h"
#include "engine/frame/program_loop.h"
#include "engine/frame/input.h"
#include "engine/core/program.h"
#include "engine/core/typed_chars.h"
#include "standin_app.h"

namespace frame_test {
namespace {

std::filesystem::path folder_of_this_test() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

TEST(startup, OpensTheWindowFromTheSettingsInTheExecutablesFolder) {
  project_settings_record s = default_settings();
  s.window_width = 320.9;  // truncated to whole pixels
  s.window_height = 200;
  std::filesystem::current_path("/");

  int width = 0, height = 0;
  bool window_open = false;
  std::filesystem::path cwd;
  std::string exe_dir;
  const run_result r = run(
      {idle(), idle()},
      [&](int pass) {
        if (pass != 0) return;
        width = engine::screen().width;
        height = engine::screen().height;
        window_open = app().record->window_open;
        cwd = std::filesystem::current_path();
        exe_dir = engine::executable_dir();
      },
      s);

  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);
  EXPECT_TRUE(window_open);
  EXPECT_EQ(cwd, folder_of_this_test());
  EXPECT_EQ(exe_dir, folder_of_this_test().string());
  EXPECT_EQ(r.record.titles, (std::vector<std::string>{"Standin"}));
  ASSERT_EQ(r.record.frames.size(), 2u);
  EXPECT_EQ(r.record.frames[0].width, 320);
  EXPECT_EQ(r.record.frames[0].height, 200);
  EXPECT_FALSE(r.record.window_open);  // released by the end
}

TEST(startup, PointerStartsHiddenWhenTheSettingsSaySoUntilShown) {
  for (const int hidden : {0, 1}) {
    project_settings_record s = default_settings();
    s.pointer_hidden = hidden;
    std::vector<bool> shown;
    run({idle(), idle(), idle()},
        [&](int pass) {
          shown.push_back(app().record->pointer_shown);
          if (pass == 0) show_system_pointer(1);
          if (pass == 1) show_system_pointer(0);
        },
        s);
    EXPECT_EQ(shown, (std::vector<bool>{hidden == 0, true, false})) << "hidden " << hidden;
  }
}

class unusable_size : public testing::TestWithParam<std::pair<double, double>> {};

TEST_P(unusable_size, NoWindowIsOneLineOnStandardErrorAndStatusOne) {
  project_settings_record s = default_settings();
  s.window_width = GetParam().first;
  s.window_height = GetParam().second;
  testing::internal::CaptureStderr();
  const run_result r = run({idle()}, {}, s);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.passes, 0);
  EXPECT_TRUE(r.record.titles.empty());
  EXPECT_NE(err.find("cannot open a window"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

constexpr double nan_size = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite_size = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(startup, unusable_size,
                         testing::Values(std::pair{0.0, 640.0}, std::pair{480.0, -1.0},
                                         std::pair{0.5, 640.0}, std::pair{480.0, 1e9},
                                         std::pair{nan_size, 640.0},
                                         std::pair{480.0, infinite_size}));

// A program that hands over no routines (or a main routine that returns) ends as an orderly end
// does, with the window made from the settings record as it stands.
TEST(startup, WithoutRoutinesTheRunEndsInOrder) {
  project_settings = default_settings();
  engine::headless_record record;
  engine::headless_options options;
  options.script = {idle()};
  const int status =
      engine::run_program(std::make_unique<engine::headless_host>(options, record), app_routines{});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(record.exit_status, 0);
  EXPECT_EQ(record.frames_presented, 0);
}

TEST(startup, EachRunStartsWithAnEmptyTypedQueue) {
  run({typed("abc"), idle()});  // the stand-in reads nothing: three characters left waiting
  int left_over = -1;
  run({idle()}, [&](int) { left_over = engine::typed_chars_waiting(); });
  EXPECT_EQ(left_over, 0);
}

TEST(startup, EachRunStartsWithoutTheLastRunsPolygonBatch) {
  // The Escape ends the first run with a batch of two vertices still open.
  run({idle(), keys({1})}, [](int) {
    set_alpha_mode(0.5);
    begin_polygon(-1, 1);
    polygon_vertex(0, 0, 0, 0, 0xFFFFFF);
    polygon_vertex(200, 0, 0, 0, 0xFFFFFF);
  });
  // A third vertex and the end of a batch that this run never began draw nothing.
  const run_result r = run({idle()}, [](int) {
    polygon_vertex(0, 200, 0, 0, 0xFFFFFF);
    end_polygon();
  });
  ASSERT_EQ(r.record.frames.size(), 1u);
  const std::vector<std::uint32_t>& px = r.record.frames[0].pixels;
  EXPECT_EQ(std::count(px.begin(), px.end(), 0u), static_cast<std::ptrdiff_t>(px.size()));
}

TEST(startup, ExitForRealEndsTheProcessWithTheStatus) {
  EXPECT_EXIT(
      {
        engine::headless_options o;
        o.exit_for_real = true;
        run({idle(), keys({1})}, {}, default_settings(), o);
        std::exit(7);  // not reached when the Escape ends the process
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace frame_test
