// The three blend modes on known colours, the same through every kind of drawing.
//
// Rounding under test: A8 = round(drawing alpha * 255); a source pixel of alpha s blends at
// A = round(s * A8 / 255); translucent out = round((src * A + dst * (255 - A)) / 255); additive
// out = min(255, dst + round(src * A / 255)); opaque writes src wherever s > 0. Tolerance 0.
#include "engine/draw/blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>

#include "engine/draw/glyphs.h"
#include "engine/draw/spans.h"
#include "engine/draw/triangles.h"
#include "engine/media/font.h"
#include "pixel_check.h"

namespace {

using engine::blend_mode;

TEST(Blend, DivideBy255RoundsToNearestForEveryProduct) {
  for (std::uint32_t x = 0; x <= 65535; ++x)
    ASSERT_EQ(engine::div255(x), (2 * x + 255) / 510) << x;  // floor(x / 255 + 1/2)
  for (std::uint32_t x = 0; x <= 255 * 255; ++x) {
    const std::uint32_t hi = 255 * 255 - x;
    ASSERT_EQ(engine::div255_lanes((hi << 16) | x),
              ((2 * hi + 255) / 510) << 16 | (2 * x + 255) / 510)
        << x;
  }
}

struct blend_case {
  const char* name;
  blend_mode mode;
  float alpha;              // the drawing alpha
  std::uint32_t src_rgb;    // 0xRRGGBB
  std::uint32_t src_alpha;  // of the source pixel: 255 for rectangles and polygons
  std::uint32_t dst;
  std::uint32_t expected;
};

const blend_case blend_cases[] = {
    {"opaque writes the source", blend_mode::opaque, 1.0f, 0xC08040, 255, 0x102030, 0xC08040},
    {"opaque alpha 1 written as is", blend_mode::opaque, 1.0f, 0xC08040, 1, 0x102030, 0xC08040},
    {"opaque alpha test skips 0", blend_mode::opaque, 1.0f, 0xC08040, 0, 0x102030, 0x102030},
    {"translucent 0.6", blend_mode::translucent, 0.6f, 0xC86400, 255, 0x6432FF, 0xA05066},
    {"translucent 0.5 rounds up", blend_mode::translucent, 0.5f, 0xFF0103, 255, 0x000000, 0x800102},
    {"translucent 0.5 over red", blend_mode::translucent, 0.5f, 0x0064C8, 255, 0xFF0000, 0x7F3264},
    {"translucent alpha 1", blend_mode::translucent, 1.0f, 0x112233, 255, 0xC8C8C8, 0x112233},
    {"translucent 0.001 is nothing", blend_mode::translucent, 0.001f, 0xFFFFFF, 255, 0x123456,
     0x123456},
    {"translucent pixel alpha 128 at 0.6", blend_mode::translucent, 0.6f, 0xFF005A, 128, 0x00C80A,
     0x4D8C22},
    {"translucent pixel alpha 128 at 1", blend_mode::translucent, 1.0f, 0xFFFFFF, 128, 0x202020,
     0x909090},
    {"translucent pixel alpha 0", blend_mode::translucent, 1.0f, 0xFFFFFF, 0, 0x202020, 0x202020},
    {"additive 0.4 saturates green", blend_mode::additive, 0.4f, 0x64FF05, 255, 0xC8C80A, 0xF0FF0C},
    {"additive 0.4 small values", blend_mode::additive, 0.4f, 0x0300FF, 255, 0x000700, 0x010766},
    {"additive 1 saturates every channel", blend_mode::additive, 1.0f, 0xFFFFFF, 255, 0x808080,
     0xFFFFFF},
    {"additive pixel alpha 64", blend_mode::additive, 1.0f, 0xFF8001, 64, 0x0AC8FE, 0x4AE8FE},
    {"additive pixel alpha 128 at 0.6", blend_mode::additive, 0.6f, 0xFFFFFF, 128, 0x000000,
     0x4D4D4D},
};

void PrintTo(const blend_case& c, std::ostream* os) { *os << c.name; }

class BlendModes : public testing::TestWithParam<blend_case> {};

// A row of nine equal pixels drawn by each kind of drawing, so that both the four-at-a-time and
// the one-at-a-time paths of each are on it.
TEST_P(BlendModes, SameResultForRectanglePolygonSpriteAndGlyph) {
  constexpr int n = 9;
  const blend_case& c = GetParam();
  const engine::blend_op op = engine::blend_from({c.mode, c.alpha});
  const engine::framebuffer expected = draw_test::make_frame(n, 1, c.expected);
  const std::uint32_t src = (c.src_alpha << 24) | c.src_rgb;

  if (c.src_alpha == 255) {
    engine::framebuffer rect = draw_test::make_frame(n, 1, c.dst);
    engine::fill_rect(rect, 0, 0, n, 1, c.src_rgb, op);
    EXPECT_TRUE(draw_test::frames_equal(rect, expected, std::string("rect ") + c.name));

    // A polygon vertex carries the drawing alpha as its own.
    engine::framebuffer poly = draw_test::make_frame(n, 1, c.dst);
    const std::uint32_t argb = (op.alpha8 << 24) | c.src_rgb;
    engine::fill_triangle(poly, {-1, -1, argb}, {30, -1, argb}, {-1, 30, argb}, c.mode);
    EXPECT_TRUE(draw_test::frames_equal(poly, expected, std::string("polygon ") + c.name));
  }

  engine::framebuffer sprite = draw_test::make_frame(n, 1, c.dst);
  engine::blit_image(sprite, draw_test::make_image(n, 1, src), 0, 0, op);
  EXPECT_TRUE(draw_test::frames_equal(sprite, expected, std::string("sprite ") + c.name));

  // A font of n x 1 cells whose only visible pixels are the cell of 'A'.
  engine::image_rgba cells = draw_test::make_image(16 * n, 8, 0);
  for (int x = 0; x < n; ++x) cells.pixels['A' / 16 * 16 * n + 'A' % 16 * n + x] = src;
  const engine::bitmap_font font = engine::font_from_cells(std::move(cells), n, 1, 128, {});
  engine::framebuffer glyph = draw_test::make_frame(n, 1, c.dst);
  engine::draw_text_with(glyph, font, "A", 0, 0, false, op);
  EXPECT_TRUE(draw_test::frames_equal(glyph, expected, std::string("glyph ") + c.name));
}

INSTANTIATE_TEST_SUITE_P(KnownColours, BlendModes, testing::ValuesIn(blend_cases),
                         [](const testing::TestParamInfo<blend_case>& param) {
                           std::string n = param.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Glyphs with pixels of every alpha side by side blend exactly as the same pixels drawn as a
// sprite, over a frame of random colours.
TEST(Blend, GlyphRunsMatchSpritePixels) {
  std::mt19937 rng(7);
  constexpr int cw = 7, ch = 5;
  engine::image_rgba cells = draw_test::make_image(16 * cw, 8 * ch);
  for (std::uint32_t& p : cells.pixels) {
    const std::uint32_t alpha = rng() % 3 == 0 ? 0 : rng() % 2 ? 255 : rng() & 0xFF;
    p = alpha << 24 | (rng() & 0xFFFFFF);
  }
  const engine::bitmap_font font = engine::font_from_cells(std::move(cells), cw, ch, 128, {});
  engine::framebuffer backdrop = draw_test::make_frame(40, 8);
  for (std::uint32_t& p : backdrop.pixels) p = rng() & 0xFFFFFF;
  for (const blend_mode mode :
       {blend_mode::opaque, blend_mode::translucent, blend_mode::additive}) {
    for (const float alpha : {1.0f, 0.6f, 0.1f}) {
      const engine::blend_op op = engine::blend_from({mode, alpha});
      engine::framebuffer glyphs = backdrop, sprites = backdrop;
      const std::string text = "Qz#a";
      engine::draw_text_with(glyphs, font, text, -2, 1, false, op);
      for (std::size_t i = 0; i < text.size(); ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        engine::blit_region(sprites, font.image, code % 16 * cw, code / 16 * ch, cw, ch,
                            -2 + static_cast<int>(i) * cw, 1, op);
      }
      EXPECT_TRUE(
          draw_test::frames_equal(glyphs, sprites, "glyph runs, alpha " + std::to_string(alpha)));
    }
  }
}

TEST(Blend, DrawingAlphaTo8Bits) {
  struct row {
    float alpha;
    std::uint32_t alpha8;
  };
  // round(alpha * 255) of the single-precision alpha: 0.1f is a hair above 0.1, 0.7f a hair below.
  for (const row r : {row{0.6f, 153}, row{0.5f, 128}, row{0.1f, 26}, row{0.7f, 178}, row{0.0f, 0},
                      row{1.0f, 255}, row{3.0f, 255}, row{-1.0f, 0}}) {
    EXPECT_EQ(engine::blend_from({blend_mode::additive, r.alpha}).alpha8, r.alpha8) << r.alpha;
  }
  EXPECT_EQ(engine::blend_from({blend_mode::opaque, 0.2f}).alpha8, 255u);
}

}  // namespace
