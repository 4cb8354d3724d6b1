// Golden frames of a few states of the window, compared pixel for pixel. The images were checked by
// eye when made. To make them anew after a deliberate change of the look, run the test with
// PLURIMETRA_WRITE_GOLDEN=1 and look at every image before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/app/app_harness.h"
#include "tests/app/frame_png.h"

#ifndef PLURIMETRA_GOLDEN_DIR
#error "PLURIMETRA_GOLDEN_DIR names the folder of the golden frames"
#endif

namespace app_test {
namespace {

using script = std::vector<engine::scripted_frame>;

struct golden_case {
  const char* name;
  script input;  // the last frame of the run is compared
};

std::vector<golden_case> golden_cases() {
  script typing_x2{pointer(239, 349, true), pointer(239, 349, false), typing("1"), typing("9"),
                   typing("2"), pointer(300, 250, false)};
  return {
      {"first_frame", {idle()}},
      {"typing_x2", typing_x2},
      {"list_row_hovered", {pointer(240, 126 + 15 * 3 + 5, false)}},
      {"panel_hovered", {pointer(200, 560, false)}},
  };
}

class GoldenFrame : public ::testing::TestWithParam<golden_case> {};

TEST_P(GoldenFrame, MatchesTheCheckedImage) {
  const golden_case& c = GetParam();
  const app_run run = run_app(c.input);
  ASSERT_FALSE(run.record.frames.empty());
  const engine::framebuffer& actual = run.record.frames.back();
  const std::string golden_path = std::string(PLURIMETRA_GOLDEN_DIR) + "/" + c.name + ".png";

  if (std::getenv("PLURIMETRA_WRITE_GOLDEN")) {
    ASSERT_TRUE(write_frame_png(actual, golden_path)) << golden_path;
    GTEST_SKIP() << "wrote " << golden_path;
  }

  engine::framebuffer golden;
  ASSERT_TRUE(read_frame_png(golden_path, golden)) << "cannot read " << golden_path;
  ASSERT_EQ(golden.width, actual.width);
  ASSERT_EQ(golden.height, actual.height);
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (actual.at(x, y) == golden.at(x, y)) continue;
      const std::string dir = ::testing::TempDir();
      const std::string actual_path = dir + c.name + "-actual.png";
      const std::string golden_copy = dir + c.name + "-golden.png";
      write_frame_png(actual, actual_path);
      write_frame_png(golden, golden_copy);
      FAIL() << "first bad pixel at (" << x << ", " << y << "): 0x" << std::hex << actual.at(x, y)
             << " where the golden frame has 0x" << golden.at(x, y) << "; images saved as "
             << actual_path << " and " << golden_copy;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(States, GoldenFrame, ::testing::ValuesIn(golden_cases()),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace app_test
