// Sprites and glyph runs: placement, clipping at the frame's edges, per-pixel alpha, advances.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw/glyphs.h"
#include "engine/draw/spans.h"
#include "engine/media/font.h"
#include "pixel_check.h"

namespace {

using engine::blend_mode;

// The frame is exactly twice the 4 x 3 sprite in each direction, so a sprite can lie wholly inside
// it, cross two edges at once or miss it altogether.
constexpr int frame_w = 8;
constexpr int frame_h = 6;
constexpr std::uint32_t backdrop = 0x202020;

// 4 x 3 pixels, each colour distinct; alphas 255, 0 and 128 in turn.
engine::image_rgba sprite_fixture() {
  engine::image_rgba im = draw_test::make_image(4, 3);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 4; ++i) {
      // The alpha depends on the diagonal i + j, so each row and each column holds all three
      // values and a clipped part still mixes them.
      const std::uint32_t alpha = (i + j) % 3 == 0 ? 255 : (i + j) % 3 == 1 ? 0 : 128;
      // Pixel (0, 0) becomes 0xFF304099. The largest products, 0x30 * 4 and 0x40 * 3, are both
      // 0xC0, so no channel spills into the next.
      im.pixels[j * 4 + i] = alpha << 24 | (0x30u * (i + 1)) << 16 | (0x40u * (j + 1)) << 8 | 0x99u;
    }
  }
  return im;
}

// src over dst at alpha 128, each channel round((s * 128 + d * 127) / 255).
std::uint32_t half_over(std::uint32_t s, std::uint32_t d) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    // Doubling the sum and adding 255 before dividing by 510 rounds to nearest in integers. For s
    // = 0x30 over d = 0x20 the sum is 48 * 128 + 32 * 127 = 10208, and (20416 + 255) / 510 gives
    // 40. The weights add up to 255, so a channel stays within its byte.
    out |= ((2 * (sc * 128 + dc * 127) + 255) / 510) << shift;
  }
  return out;
}

TEST(Sprite, ClippedAtEveryEdgeWithItsOwnAlpha) {
  const engine::image_rgba im = sprite_fixture();
  // The first place is wholly inside; the next four cross a corner of the frame. Four more lie
  // flush against an edge from outside, where an off-by-one would show. The low 32 bits of -2^40
  // are zero, so a position narrowed to int would wrongly draw at x = 0. The last place loses only
  // the sprite's right column.
  const std::pair<std::int64_t, std::int64_t> places[] = {
      {2, 1},  {-2, -1}, {6, 4},  {-3, 4}, {7, -2},
      {-4, 0}, {8, 0},   {0, -3}, {0, 6},  {-(std::int64_t{1} << 40), 0},
      {5, 3}};
  for (const auto& [x, y] : places) {
    engine::framebuffer fb = draw_test::make_frame(frame_w, frame_h, backdrop);
    engine::blit_image(fb, im, x, y, engine::blend_from({blend_mode::translucent, 1.0f}));
    engine::framebuffer expected = draw_test::make_frame(frame_w, frame_h, backdrop);
    for (int j = 0; j < im.height; ++j) {
      for (int i = 0; i < im.width; ++i) {
        const std::int64_t fx = x + i, fy = y + j;
        // The test is made in 64 bits, before the casts to int below, so the far-off place cannot
        // wrap back into the frame.
        if (fx < 0 || fy < 0 || fx >= frame_w || fy >= frame_h) continue;
        const std::uint32_t p = im.pixels[j * im.width + i];
        std::uint32_t& e = expected.at(static_cast<int>(fx), static_cast<int>(fy));
        // Pixels of alpha 0 match neither condition and leave the backdrop in place.
        if (p >> 24 == 255) e = p & 0xFFFFFF;
        if (p >> 24 == 128) e = half_over(p & 0xFFFFFF, e);
      }
    }
    EXPECT_TRUE(draw_test::frames_equal(
        fb, expected, "sprite at " + std::to_string(x) + "," + std::to_string(y)));
  }
}

TEST(Sprite, MalformedImagesDrawNothing) {
  engine::image_rgba short_pixels = draw_test::make_image(4, 3, 0xFFFFFFFF);
  // The image still claims 4 x 3 = 12 pixels but holds 5, so drawing by the claimed size would
  // read past the end.
  short_pixels.pixels.resize(5);
  engine::image_rgba negative = draw_test::make_image(0, 0);
  negative.width = -3;
  negative.height = 2;
  for (const engine::image_rgba* im : {&short_pixels, &negative}) {
    engine::framebuffer fb = draw_test::make_frame(frame_w, frame_h, backdrop);
    engine::blit_image(fb, *im, 0, 0, {});
    EXPECT_TRUE(draw_test::frames_equal(fb, draw_test::make_frame(frame_w, frame_h, backdrop),
                                        "malformed"));
  }
}

// Cells of 4 x 5 pixels; the glyph of code c is two marker pixels, at the cell's top-left and
// bottom-right corners, whose colours name c. Widths are 1 + c % 4, and codes beyond the font
// advance like the space (width 5).
constexpr int cell_w = 4, cell_h = 5;
// The code sits in the low byte, so codes must stay below 256. The high byte tells the two corners
// apart and keeps code 0 visible on a black frame: 'A' (65) gives 0x010041 and 0x800041.
std::uint32_t top_marker(int code) { return 0x010000u | static_cast<std::uint32_t>(code); }
std::uint32_t bottom_marker(int code) { return 0x800000u | static_cast<std::uint32_t>(code); }

engine::bitmap_font marker_font(int rows) {
  engine::image_rgba image = draw_test::make_image(16 * cell_w, rows * cell_h);
  const int char_count = rows * 16;
  for (int c = 0; c < char_count; ++c) {
    // Cells lie 16 to a row in code order. 'A' is column 1 of row 4, so its cell starts at pixel
    // (4, 20) and its bottom marker is at (7, 24).
    const int x0 = c % 16 * cell_w, y0 = c / 16 * cell_h;
    image.pixels[y0 * image.width + x0] = 0xFF000000u | top_marker(c);
    image.pixels[(y0 + cell_h - 1) * image.width + x0 + cell_w - 1] =
        0xFF000000u | bottom_marker(c);
  }
  std::array<int, 256> widths{};
  for (int c = 0; c < 256; ++c) widths[c] = c < char_count ? 1 + c % 4 : 5;
  // The formula alone would give the space a width of 1 + 32 % 4 = 1; this must come after the
  // loop to replace it.
  widths[' '] = 5;
  return engine::font_from_cells(std::move(image), cell_w, cell_h, char_count, widths);
}

struct text_case {
  const char* name;
  int rows;  // of the font: 8 (128 codes) or 16 (256 codes)
  std::string text;
  std::int64_t x, y;
  bool proportional;
  // Glyphs that fall wholly outside the frame may be left out, as mark() would drop both their
  // markers anyway.
  std::vector<std::pair<int, std::int64_t>> glyphs;  // code and pen x of each glyph drawn
};

TEST(Text, AdvancesAndClips) {
  constexpr int w = 16, h = 8;
  // Fixed pens advance by the cell width 4, proportional ones by the glyph's width: 'A' is 2 and
  // 'B' is 3, so "ABC" from 2 puts pens at 2, 4 and 7. Byte 0xC8 must be read as 200, not as a
  // negative char; with 128 codes it only advances, by 4 fixed or 5 proportional. The literals are
  // split after \xC8 because the hex escape would otherwise take in the "B".
  const std::vector<text_case> cases = {
      {"fixed", 8, "AB", 2, 1, false, {{'A', 2}, {'B', 6}}},
      {"proportional", 8, "ABC", 2, 1, true, {{'A', 2}, {'B', 4}, {'C', 7}}},
      {"space then glyph", 8, " A", 0, 0, true, {{' ', 0}, {'A', 5}}},
      {"beyond the font, fixed",
       8,
       "A\xC8"
       "B",
       0,
       0,
       false,
       {{'A', 0}, {'B', 8}}},
      {"beyond the font, proportional",
       8,
       "A\xC8"
       "B",
       0,
       0,
       true,
       {{'A', 0}, {'B', 7}}},
      {"256 codes",
       16,
       "A\xC8"
       "B",
       0,
       0,
       true,
       {{'A', 0}, {200, 2}, {'B', 3}}},
      {"off the left and top",
       8,
       "ABCD",
       -5,
       -2,
       false,
       {{'A', -5}, {'B', -1}, {'C', 3}, {'D', 7}}},
      {"past the right edge", 8, "ABCDE", 10, 2, false, {{'A', 10}, {'B', 14}}},
      {"past the bottom", 8, "A", 3, 6, false, {{'A', 3}}},
      {"below the frame", 8, "AB", 0, 8, false, {}},
      {"far left", 8, "AB", -(std::int64_t{1} << 40), 0, false, {}},
  };
  for (const text_case& c : cases) {
    const engine::bitmap_font font = marker_font(c.rows);
    engine::framebuffer fb = draw_test::make_frame(w, h);
    engine::draw_text_with(fb, font, c.text, c.x, c.y, c.proportional, {});
    engine::framebuffer expected = draw_test::make_frame(w, h);
    // Applies the clipping to single markers, so a glyph cut by an edge may keep just one. For "A"
    // at (3, 6) in a frame 8 rows high, the top marker shows and the bottom one, on row 10, does
    // not.
    auto mark = [&](std::int64_t x, std::int64_t y, std::uint32_t colour) {
      if (x >= 0 && y >= 0 && x < w && y < h)
        expected.at(static_cast<int>(x), static_cast<int>(y)) = colour;
    };
    for (const auto& [code, pen] : c.glyphs) {
      mark(pen, c.y, top_marker(code));
      // With proportional text this corner can lie under the next glyph's cell, so the comparison
      // also requires that cell's transparent pixels to leave it alone.
      mark(pen + cell_w - 1, c.y + cell_h - 1, bottom_marker(code));
    }
    EXPECT_TRUE(draw_test::frames_equal(fb, expected, c.name));
  }
}

TEST(Text, EmptyCellsOrFontDrawNothing) {
  engine::bitmap_font font = marker_font(8);
  // The image and widths stay intact, so the zero cell width alone has to stop the drawing. The
  // default-constructed font below goes into the same frame, and a stray pixel from either call
  // fails the test.
  font.cell_width = 0;
  engine::framebuffer fb = draw_test::make_frame(8, 8);
  engine::draw_text_with(fb, font, "ABC", 0, 0, false, {});
  engine::bitmap_font none;
  engine::draw_text_with(fb, none, "ABC", 0, 0, true, {});
  EXPECT_TRUE(draw_test::frames_equal(fb, draw_test::make_frame(8, 8), "no cells"));
}

}  // namespace
