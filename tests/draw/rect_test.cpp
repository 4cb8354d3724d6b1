// Rectangles clipped at every edge of the frame, and the whole-pixel conversion of Numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/draw/spans.h"
#include "pixel_check.h"

namespace {

constexpr int frame_w = 8;
constexpr int frame_h = 6;
constexpr std::uint32_t colour = 0x3A5B7C;
// The low 32 bits of 2^40 are zero, so a coordinate narrowed to int would land at 0 and make the
// "far off" rectangle visible.
constexpr std::int64_t big = std::int64_t{1} << 40;

struct rect_case {
  const char* name;
  std::int64_t x, y, w, h;
  int ex0, ey0, ex1, ey1;  // expected covered columns ex0..ex1-1 and rows ey0..ey1-1
};

// The expected ranges are the rectangle cut to 8 x 6: x = -2 with width 4 spans columns -2 to 1,
// which leaves 0 to 1. Four zeros mean nothing is drawn. Negative sizes are empty rather than
// mirrored. In the last case x + w is the smallest plus the largest 64-bit value, which is -1, so
// the right edge is still left of the frame.
const rect_case rect_cases[] = {
    {"inside", 2, 1, 3, 2, 2, 1, 5, 3},
    {"across the left edge", -2, 1, 4, 2, 0, 1, 2, 3},
    {"across the right edge", 6, 1, 5, 2, 6, 1, 8, 3},
    {"across the top edge", 1, -3, 2, 5, 1, 0, 3, 2},
    {"across the bottom edge", 1, 4, 2, 9, 1, 4, 3, 6},
    {"over all four edges", -1, -1, 10, 8, 0, 0, 8, 6},
    {"exactly the frame", 0, 0, 8, 6, 0, 0, 8, 6},
    {"off the left", -3, 0, 3, 6, 0, 0, 0, 0},
    {"off the right", 8, 0, 2, 6, 0, 0, 0, 0},
    {"off the top", 0, -2, 8, 2, 0, 0, 0, 0},
    {"off the bottom", 0, 6, 8, 1, 0, 0, 0, 0},
    {"width 0", 2, 2, 0, 2, 0, 0, 0, 0},
    {"height 0", 2, 2, 2, 0, 0, 0, 0, 0},
    {"negative width", 4, 2, -2, 2, 0, 0, 0, 0},
    {"negative height", 4, 2, 2, -2, 0, 0, 0, 0},
    {"far beyond every edge", -big, -big, 2 * big, 2 * big, 0, 0, 8, 6},
    {"far off", big, 0, 5, 5, 0, 0, 0, 0},
    {"extreme sizes", std::numeric_limits<std::int64_t>::min(), 0,
     std::numeric_limits<std::int64_t>::max(), 1, 0, 0, 0, 0},
};

TEST(Rect, ClipsToTheFrame) {
  for (const rect_case& c : rect_cases) {
    engine::framebuffer fb = draw_test::make_frame(frame_w, frame_h, 0x010101);
    engine::fill_rect(fb, c.x, c.y, c.w, c.h, colour, {});
    engine::framebuffer expected = draw_test::make_frame(frame_w, frame_h, 0x010101);
    // For an empty range the loops do not run, and the frame must keep its fill colour everywhere.
    for (int y = c.ey0; y < c.ey1; ++y)
      for (int x = c.ex0; x < c.ex1; ++x) expected.at(x, y) = colour;
    EXPECT_TRUE(draw_test::frames_equal(fb, expected, c.name));
  }
}

TEST(Rect, EmptyFrameDrawsNothing) {
  engine::framebuffer fb;
  // A width of 0 with a height of 5 leaves no pixels, though the rectangle does overlap the rows.
  fb.resize(0, 5);
  engine::fill_rect(fb, 0, 0, 4, 4, colour, {});
  EXPECT_TRUE(fb.pixels.empty());
}

TEST(WholePixel, TruncatesTowardZeroOrRoundsUpWithinLimits) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::int64_t lim = engine::whole_pixel_limit;
  struct row {
    double v;
    std::optional<std::int64_t> trunc, ceil;
  };
  // The two conversions differ only for finite fractions above zero: 2.9 gives 2 and 3, while -2.9
  // gives -2 both ways. Values beyond the limit, infinities included, are clamped to it, and NaN
  // has no whole pixel at all.
  const row rows[] = {
      {2.9, 2, 3},        {-2.9, -2, -2},  {2.0, 2, 2},
      {-0.5, 0, 0},       {0.25, 0, 1},    {1e300, lim, lim},
      {-inf, -lim, -lim}, {inf, lim, lim}, {std::nan(""), std::nullopt, std::nullopt},
  };
  for (const row& r : rows) {
    EXPECT_EQ(engine::whole_pixel(r.v), r.trunc) << r.v;
    EXPECT_EQ(engine::whole_pixel_ceil(r.v), r.ceil) << r.v;
  }
}

TEST(WholePixel, ColourNumbersPackToPixels) {
  struct row {
    double colour;
    std::uint32_t pixel;
  };
  // The number keeps red in its lowest byte and the pixel keeps it in bits 16 to 23, so the outer
  // bytes swap. 0x1000005 loses bit 24, and the remaining 5 is red: 0x050000.
  const row rows[] = {
      {0x32E6E6, 0xE6E632},        // red 230, green 230, blue 50
      {0x646400, 0x006464},        // red 0, green 100, blue 100
      {0x32E6E6 + 0.9, 0xE6E632},  // whole part only
      {-1, 0xFFFFFF},              // the low 24 bits of the whole number
      {0x1000005, 0x050000},
      {std::nan(""), 0},
      {1e300, 0x000000},  // clamped to 2^62, whose low 24 bits are 0
  };
  for (const row& r : rows) EXPECT_EQ(engine::pixel_from_number(r.colour), r.pixel) << r.colour;
}

}  // namespace
