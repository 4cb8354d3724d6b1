// What the frames show: the background layout, the field frames and texts, the ratio box.
#include <gtest/gtest.h>

#include "tests/app/app_harness.h"

namespace app_test {
namespace {

using script = std::vector<engine::scripted_frame>;
using engine::pixel_from_packed;

std::uint32_t px(const engine::framebuffer& f, int x, int y) { return f.at(x, y); }

// The text a field box shows, compared with the engine's own drawing of that text on black.
void expect_box_shows(const engine::framebuffer& frame, int box_x, int box_y, const std::string& text) {
  const std::vector<std::uint32_t> expected = expected_text_on_black(text, box_x, box_y, 120, 20);
  EXPECT_EQ(region(frame, box_x, box_y, 120, 20), expected) << "box at " << box_x << "," << box_y
                                                           << " does not show \"" << text << "\"";
}

TEST(Background, SeparatesTheQuadsWithABlackRowAndTheSeparatorLine) {
  const app_run run = run_app({idle()});
  ASSERT_EQ(run.record.frames.size(), 1u);
  const engine::framebuffer& f = run.record.frames[0];
  for (int x = 0; x < 480; ++x) {
    ASSERT_EQ(px(f, x, 440), 0u) << "row 440 at x " << x;
    ASSERT_EQ(px(f, x, 441), 0x006464u) << "row 441 at x " << x;
  }
  // Each quad's corner pixels carry their vertex colours, within one step of the gradient.
  struct corner {
    int x, y, r, g, b;
  };
  const corner corners[] = {{0, 0, 30, 0, 10},     {0, 439, 10, 0, 30},   {479, 439, 0, 0, 10},
                            {479, 0, 0, 10, 30},   {0, 442, 10, 0, 30},   {0, 639, 0, 0, 10},
                            {479, 639, 30, 0, 10}, {479, 442, 0, 0, 10}};
  // A corner pixel's centre lies half a pixel inside the quad, a fraction of a level from its
  // vertex colour, which may round to the neighbouring level.
  constexpr int gradient_step = 1;
  for (const corner& c : corners) {
    const std::uint32_t p = px(f, c.x, c.y);
    EXPECT_NEAR(static_cast<int>(p >> 16 & 0xFF), c.r, gradient_step) << c.x << "," << c.y;
    EXPECT_NEAR(static_cast<int>(p >> 8 & 0xFF), c.g, gradient_step) << c.x << "," << c.y;
    EXPECT_NEAR(static_cast<int>(p & 0xFF), c.b, gradient_step) << c.x << "," << c.y;
  }
}

TEST(Fields, DefaultFramesAreTheNormalColoursAndTheBoxesShowTheValues) {
  const app_run run = run_app({idle()});
  const engine::framebuffer& f = run.record.frames[0];
  EXPECT_EQ(px(f, 28, 338), pixel_from_packed(0x008282));
  EXPECT_EQ(px(f, 28, 398), pixel_from_packed(0x646428));
  EXPECT_EQ(px(f, 178, 338), pixel_from_packed(0x007D00));
  EXPECT_EQ(px(f, 299, 419), pixel_from_packed(0x007D00));
  EXPECT_EQ(px(f, 328, 368), pixel_from_packed(0x1E1E96));
  expect_box_shows(f, 29, 339, "720");
  expect_box_shows(f, 29, 399, "576");
  expect_box_shows(f, 179, 339, "0");
  expect_box_shows(f, 179, 399, "0");
  expect_box_shows(f, 329, 369, "1.250");
}

TEST(Fields, TheSelectedFieldIsHighlightedAndShowsTheCursor) {
  script s{pointer(239, 349, true), pointer(239, 349, false), typing("1"), typing("9"), typing("2"),
           typing("0")};
  const app_run run = run_app(s);
  EXPECT_EQ(px(run.record.frames[0], 178, 338), pixel_from_packed(0x32C832));
  expect_box_shows(run.record.frames[1], 179, 339, "_");
  expect_box_shows(run.record.frames[5], 179, 339, "1920_");
  expect_box_shows(run.record.frames[5], 179, 399, "1536");
  EXPECT_EQ(px(run.record.frames[5], 28, 338), pixel_from_packed(0x008282));
}

TEST(Fields, ClickingALaterFieldHighlightsBothInThatFrameOnly) {
  script s{pointer(89, 349, true), pointer(89, 349, false), pointer(239, 349, true),
           pointer(239, 349, false)};
  const app_run run = run_app(s);
  const engine::framebuffer& click_frame = run.record.frames[2];
  EXPECT_EQ(px(click_frame, 28, 338), pixel_from_packed(0x32E6E6));
  EXPECT_EQ(px(click_frame, 178, 338), pixel_from_packed(0x32C832));
  expect_box_shows(click_frame, 29, 339, "720_");
  expect_box_shows(click_frame, 179, 339, "_");
  const engine::framebuffer& after = run.record.frames[3];
  EXPECT_EQ(px(after, 28, 338), pixel_from_packed(0x008282));
  expect_box_shows(after, 29, 339, "720");
}

TEST(Fields, ClickingAnEarlierFieldTakesTheSelectionAtOnce) {
  script s{pointer(239, 349, true), pointer(239, 349, false), pointer(89, 349, true)};
  const app_run run = run_app(s);
  const engine::framebuffer& click_frame = run.record.frames[2];
  EXPECT_EQ(px(click_frame, 28, 338), pixel_from_packed(0x32E6E6));
  EXPECT_EQ(px(click_frame, 178, 338), pixel_from_packed(0x007D00));
}

TEST(Fields, ASelectedValueBetweenZeroAndAHalfShowsZeroAndTheCursor) {
  // X1 1, Y1 5 (ratio 0.2), Y2 2 gives X2 0.4; then X2 is selected.
  script s{pointer(89, 349, true), pointer(89, 349, false)};
  for (int i = 0; i < 3; ++i) s.push_back(typing("\b"));
  s.push_back(typing("1"));
  s.push_back(pointer(89, 409, true));
  s.push_back(pointer(89, 409, false));
  for (int i = 0; i < 3; ++i) s.push_back(typing("\b"));
  s.push_back(typing("5"));
  s.push_back(pointer(239, 409, true));
  s.push_back(pointer(239, 409, false));
  s.push_back(typing("2"));
  s.push_back(pointer(239, 349, true));
  s.push_back(pointer(239, 349, false));
  const app_run run = run_app(s);
  EXPECT_DOUBLE_EQ(run.passes.back().x2, 0.4);
  expect_box_shows(run.record.frames.back(), 179, 339, "0_");
  expect_box_shows(run.record.frames.back(), 179, 399, "2");
  expect_box_shows(run.record.frames.back(), 329, 369, "0.200");
}

TEST(Fields, EnterShowsNoHighlightInItsFrame) {
  script s{pointer(89, 349, true), pointer(89, 349, false), typing("\n")};
  const app_run run = run_app(s);
  EXPECT_EQ(px(run.record.frames[2], 28, 338), pixel_from_packed(0x008282));
  expect_box_shows(run.record.frames[2], 29, 339, "720");
}

TEST(Fields, ZeroHeightShowsTheRatioAsInfinityAndTheFrameGoesOn) {
  script s{pointer(89, 409, true), pointer(89, 409, false)};
  for (int i = 0; i < 3; ++i) s.push_back(typing("\b"));
  s.push_back(idle());
  const app_run run = run_app(s);
  expect_box_shows(run.record.frames.back(), 329, 369, "inf");
}

// Pixels at positions the lists fix: the outlines, the black boxes, the translucent hover bar.
TEST(PickLists, OutlinesBoxesAndTheHoverBarBlend) {
  const int row3_top = 15 * 3 + 111;
  const app_run run = run_app({pointer(100, row3_top + 7, false)});
  const engine::framebuffer& f = run.record.frames[0];
  EXPECT_EQ(px(f, 60, 125), pixel_from_packed(0x008282));
  EXPECT_EQ(px(f, 123, 308), pixel_from_packed(0x008282));
  EXPECT_EQ(px(f, 205, 125), pixel_from_packed(0x646428));
  EXPECT_EQ(px(f, 346, 125), pixel_from_packed(0x323264));
  EXPECT_EQ(px(f, 417, 202), pixel_from_packed(0x323264));
  EXPECT_EQ(px(f, 122, 126), 0u);  // inside the black box, clear of the entries

  // The bar: hover colour red 180, green 180, blue 50 over black at 0.6, each channel rounded.
  const auto over_black = [](int channel) { return (channel * 153 + 127) / 255; };
  const std::uint32_t bar = static_cast<std::uint32_t>(over_black(180) << 16 | over_black(180) << 8 |
                                                       over_black(50));
  EXPECT_EQ(px(f, 122, row3_top), bar);        // the bar's top right corner, where no text stands
  EXPECT_EQ(px(f, 122, row3_top + 16), bar);   // its seventeenth line, in row 4's area
  EXPECT_EQ(px(f, 122, row3_top + 17), 0u);    // below it
  // No other row of any list has a bar.
  EXPECT_EQ(px(f, 122, row3_top + 30), 0u);
  EXPECT_EQ(px(f, 267, row3_top), 0u);
}

// The panel adds its underline at 0.1 while the pointer is elsewhere and at 0.4 while it is over
// the lower area; the same background pixel lies beneath both.
TEST(Instructions, TheUnderlineBrightensWhileThePointerIsOverTheArea) {
  const app_run idle_run = run_app({pointer(200, 480, false)});  // one row above the area
  const app_run over_run = run_app({pointer(479, 639, false)});
  const std::uint32_t idle_px = px(idle_run.record.frames[0], 50, 459);
  const std::uint32_t over_px = px(over_run.record.frames[0], 50, 459);
  const auto added = [](float alpha) {
    const int a8 = static_cast<int>(alpha * 255.0f + 0.5f);
    return (235 * a8 + 127) / 255;
  };
  for (int shift : {0, 8, 16}) {
    const int background = static_cast<int>(idle_px >> shift & 0xFF) - added(0.1f);
    EXPECT_EQ(static_cast<int>(over_px >> shift & 0xFF), background + added(0.4f)) << shift;
  }
  // The credit line is the same in both frames.
  EXPECT_EQ(region(idle_run.record.frames[0], 150, 600, 330, 16),
            region(over_run.record.frames[0], 150, 600, 330, 16));
}

}  // namespace
}  // namespace app_test
