// The public drawing calls: Number arguments, the alpha mode, polygon batches, sprite slots and
// printing with the current font.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/framebuffer.h"
#include "engine/draw/glyphs.h"
#include "engine/draw/spans.h"
#include "engine/frame/draw_calls.h"
#include "engine/frame/frame.h"
#include "engine/media/font.h"
#include "engine/media/media.h"
#include "png_fixture.h"
#include "tests/draw/pixel_check.h"

namespace {

using engine::blend_mode;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The screen, the drawing state and the media slots belong to the engine, not to the fixture, so
// what one test leaves there would reach the next. They are reset before and after each test.
class DrawCalls : public testing::Test {
 protected:
  void SetUp() override {
    engine::reset_frame(8, 6);
    engine::reset_drawing_state();
    engine::reset_media();
  }
  void TearDown() override {
    engine::reset_frame(480, 640);
    engine::reset_drawing_state();
    engine::reset_media();
  }
};

// Each mode shown by a white rectangle over grey 0x40.
TEST_F(DrawCalls, AlphaModeTakesItsArgumentInSinglePrecision) {
  struct row {
    double a;
    blend_mode mode;
    float alpha;
    std::uint32_t grey;  // the pixel's channels after the rectangle
  };
  // The sign picks the mode and the magnitude the strength, capped at 1; zero of either sign and
  // NaN give opaque. For -0.6 the grey is 64 + (255 - 64) * 153 / 255 = 178.6, so 179 or 0xB3; for
  // 0.4 it is 64 + 102 = 166 or 0xA6.
  const row rows[] = {
      {0, blend_mode::opaque, 1.0f, 0xFF},         {-0.0, blend_mode::opaque, 1.0f, 0xFF},
      {-0.6, blend_mode::translucent, 0.6f, 0xB3},  // A8 153
      {0.4, blend_mode::additive, 0.4f, 0xA6},      // A8 102
      {0.1, blend_mode::additive, 0.1f, 0x5A},      // 0.1f * 255 = 25.500000 38: A8 26
      {0.7, blend_mode::additive, 0.7f, 0xF2},      // 0.7f * 255 = 178.499997: A8 178
      {0.001, blend_mode::additive, 0.001f, 0x40},  // A8 0 adds nothing
      {5, blend_mode::additive, 1.0f, 0xFF},       {-7, blend_mode::translucent, 1.0f, 0xFF},
      {inf, blend_mode::additive, 1.0f, 0xFF},     {-inf, blend_mode::translucent, 1.0f, 0xFF},
      {1e-50, blend_mode::opaque, 1.0f, 0xFF},  // 0 in single precision
      {nan, blend_mode::opaque, 1.0f, 0xFF},
  };
  for (const row& r : rows) {
    // Additive at 0.25 is a state no row expects, so a call that changed nothing fails even where
    // opaque at 1 is due.
    set_alpha_mode(0.25);
    set_alpha_mode(r.a);
    EXPECT_EQ(engine::drawing().mode, r.mode) << r.a;
    EXPECT_EQ(engine::drawing().alpha, r.alpha) << r.a;
    std::fill(engine::screen().pixels.begin(), engine::screen().pixels.end(), 0x404040u);
    draw_rect(0, 0, 1, 1, 0xFFFFFF);
    EXPECT_EQ(engine::screen().at(0, 0), r.grey * 0x010101u) << r.a;
  }
}

TEST_F(DrawCalls, RectangleArgumentsAreWholePixelsWhateverTheNumber) {
  struct row {
    const char* name;
    double x, y, w, h;
    int ex0, ey0, ex1, ey1;  // expected columns ex0..ex1-1, rows ey0..ey1-1
  };
  // Start and size are truncated separately: x 2.9 and width 2.9 end at 2 + 2 = 4, where
  // truncating the sum 5.8 would give 5. Clipping comes after that: -1.5 starts at -1, and three
  // columns from there leave 0 and 1 on the screen. As doubles -inf + inf is NaN, yet that row
  // must fill the screen.
  const row rows[] = {
      {"fractions truncate", 2.9, 1.9, 2.9, 1.9, 2, 1, 4, 2},
      {"negative fraction toward zero", -0.5, 0, 1.9, 1, 0, 0, 1, 1},
      {"negative whole start", -1.5, 0, 3, 1, 0, 0, 2, 1},
      {"width below one", 0, 0, 0.9, 5, 0, 0, 0, 0},
      {"NaN x", nan, 0, 3, 3, 0, 0, 0, 0},
      {"NaN y", 0, nan, 3, 3, 0, 0, 0, 0},
      {"NaN width", 0, 0, nan, 3, 0, 0, 0, 0},
      {"NaN height", 0, 0, 3, nan, 0, 0, 0, 0},
      {"infinite size", 0, 0, inf, inf, 0, 0, 8, 6},
      {"infinite from minus infinity", -inf, -inf, inf, inf, 0, 0, 8, 6},
      {"huge from far left", -1e300, -1e300, 1e300 * 4, 1e301, 0, 0, 8, 6},
      {"huge start", 1e300, 0, 5, 5, 0, 0, 0, 0},
      {"huge negative start", -1e300, 0, 5, 5, 0, 0, 0, 0},
      {"minus infinite width", 0, 0, -inf, 5, 0, 0, 0, 0},
      {"huge negative height", 0, 0, 5, -1e300, 0, 0, 0, 0},
  };
  for (const row& r : rows) {
    std::fill(engine::screen().pixels.begin(), engine::screen().pixels.end(), 0u);
    // The colour argument has red in its low byte and the screen pixel has it in the high one, so
    // 0x32E6E6 is expected as 0xE6E632.
    draw_rect(r.x, r.y, r.w, r.h, 0x32E6E6);
    engine::framebuffer expected = draw_test::make_frame(8, 6);
    for (int y = r.ey0; y < r.ey1; ++y)
      for (int x = r.ex0; x < r.ex1; ++x) expected.at(x, y) = 0xE6E632;
    EXPECT_TRUE(draw_test::frames_equal(engine::screen(), expected, r.name));
  }
}

// The two shaded quads of the start-up screen, vertex for vertex.
struct quad_vertex {
  double x, y, colour;
};
const quad_vertex upper_quad[] = {
    {0, 0, 0x0A001E}, {0, 440, 0x1E000A}, {480, 440, 0x0A0000}, {480, 0, 0x1E0A00}};
const quad_vertex lower_quad[] = {
    {0, 441, 0x1E000A}, {0, 640, 0x0A0000}, {480, 640, 0x0A001E}, {480, 441, 0x0A0000}};

// The corners go round the outline, and mode 0 fills the quad between them as two triangles. With
// as_count each vertex carries 0x010000, blue 1 in the pixel, in place of its own colour.
void draw_quad(const quad_vertex (&q)[4], bool as_count) {
  begin_polygon(-1, 0);
  for (const quad_vertex& v : q) polygon_vertex(v.x, v.y, 0, 0, as_count ? 0x010000 : v.colour);
  end_polygon();
}

TEST_F(DrawCalls, BackgroundQuadsCoverTheirRowsOnceAndLeaveRow440Black) {
  engine::reset_frame(480, 640);
  set_alpha_mode(1);  // additive blue 1: the count of triangles over each pixel
  draw_quad(upper_quad, true);
  draw_quad(lower_quad, true);
  // A 2 along the diagonal would mean that both triangles drew a shared pixel, a 0 that they left
  // a gap. The bottom edge at y 440 is not filled and the lower quad starts at 441, so row 440
  // stays black.
  engine::framebuffer expected = draw_test::make_frame(480, 640, 0x000001);
  for (int x = 0; x < 480; ++x) expected.at(x, 440) = 0;
  EXPECT_TRUE(draw_test::frames_equal(engine::screen(), expected, "quad coverage"));
}

TEST_F(DrawCalls, BackgroundQuadsShowTheirCornerColours) {
  engine::reset_frame(480, 640);
  draw_quad(upper_quad, false);
  draw_quad(lower_quad, false);
  const engine::framebuffer& s = engine::screen();
  struct corner {
    int x, y;
    std::uint32_t pixel;
  };
  // Right and bottom edges are exclusive, so the vertex at (480, 440) shows its colour in pixel
  // (479, 439). Values are in pixel order: 0x1E000A at (0, 440) reads back as 0x0A001E.
  for (const corner c :
       {corner{0, 0, 0x1E000A}, corner{0, 439, 0x0A001E}, corner{479, 439, 0x00000A},
        corner{479, 0, 0x000A1E}, corner{0, 441, 0x0A001E}, corner{0, 639, 0x00000A},
        corner{479, 639, 0x1E000A}, corner{479, 441, 0x00000A}, corner{200, 440, 0}}) {
    EXPECT_EQ(s.at(c.x, c.y), c.pixel) << c.x << "," << c.y;
  }
}

TEST_F(DrawCalls, PolygonVerticesCarryTheDrawingAlpha) {
  std::fill(engine::screen().pixels.begin(), engine::screen().pixels.end(), 0x404040u);
  set_alpha_mode(-0.6);
  begin_polygon(7, 0);  // a texture number changes nothing
  const int corners[4][2] = {{0, 0}, {0, 6}, {8, 6}, {8, 0}};
  for (const auto& c : corners) polygon_vertex(c[0], c[1], 3, 4, 0xFFFFFF);
  end_polygon();
  // The same 0xB3 as a white rectangle at -0.6 over 0x40. One value everywhere also shows that no
  // pixel was blended twice, which would take 179 to about 225.
  EXPECT_TRUE(draw_test::frames_equal(engine::screen(), draw_test::make_frame(8, 6, 0xB3B3B3),
                                      "translucent quad"));
}

TEST_F(DrawCalls, VerticesOutsideABatchAndBadModesDrawNothing) {
  polygon_vertex(0, 0, 0, 0, 0xFFFFFF);
  polygon_vertex(8, 0, 0, 0, 0xFFFFFF);
  polygon_vertex(0, 6, 0, 0, 0xFFFFFF);
  end_polygon();
  // None of these modes opens a batch, so the vertices and the end that follow are ignored like
  // those above, which had no begin at all. The triangle covers half the screen, so a stray one
  // would show.
  for (double mode : {nan, 3.0, -1.0}) {
    begin_polygon(-1, mode);
    polygon_vertex(0, 0, 0, 0, 0xFFFFFF);
    polygon_vertex(8, 0, 0, 0, 0xFFFFFF);
    polygon_vertex(0, 6, 0, 0, 0xFFFFFF);
    end_polygon();
  }
  end_polygon();
  EXPECT_TRUE(
      draw_test::frames_equal(engine::screen(), draw_test::make_frame(8, 6), "nothing drawn"));
}

TEST_F(DrawCalls, ABatchKeepsAtMost65536Vertices) {
  // Separate triangles: degenerate triples first, then one triple over the whole screen. It is
  // drawn when it ends at vertex 65536 and lost when it would run past it.
  for (const int degenerate_triples : {21843, 21845}) {
    std::fill(engine::screen().pixels.begin(), engine::screen().pixels.end(), 0u);
    begin_polygon(-1, 1);
    // Three equal points enclose no area, so these vertices use up room in the batch without
    // touching a pixel.
    for (int i = 0; i < degenerate_triples * 3; ++i) polygon_vertex(1, 1, 0, 0, 0xFFFFFF);
    // The long side runs along x + y = 29 and the far corner of the screen has 8 + 6 = 14, so the
    // triangle covers every pixel.
    polygon_vertex(-1, -1, 0, 0, 0xFFFFFF);
    polygon_vertex(30, -1, 0, 0, 0xFFFFFF);
    polygon_vertex(-1, 30, 0, 0, 0xFFFFFF);
    end_polygon();
    // 21843 triples take 65529 vertices and the last triple ends at 65532, within the limit. After
    // 21845 triples 65535 are used, so only one vertex of the last triple has room and no triangle
    // is complete.
    const bool fits = (degenerate_triples + 1) * 3 <= 65536;
    EXPECT_TRUE(draw_test::frames_equal(engine::screen(),
                                        draw_test::make_frame(8, 6, fits ? 0xFFFFFF : 0),
                                        fits ? "last triple fits" : "last triple dropped"));
  }
}

TEST_F(DrawCalls, PrintTextRoundsItsPositionUpAndUsesTheCurrentFont) {
  engine::reset_frame(64, 24);
  const text_value text("Ab1");
  struct row {
    double x, y, proportional;
    std::int64_t px, py;
  };
  // Positions go up to the next whole number: 2.1 to 3, 1e-9 to 1, -0.5 to 0 and -7.2 to -7.
  // Proportional printing needs an argument of at least 1, so 0.5 counts as off.
  for (const row r : {row{2.1, 3.5, 0, 3, 4}, row{2.0, 3.0, 1, 2, 3}, row{-0.5, -0.9, 0.5, 0, 0},
                      row{-7.2, 1e-9, 1, -7, 1}}) {
    std::fill(engine::screen().pixels.begin(), engine::screen().pixels.end(), 0u);
    print_text(text, r.x, r.y, r.proportional);
    engine::framebuffer expected = draw_test::make_frame(64, 24);
    engine::draw_text_with(expected, *engine::current_font(), "Ab1", r.px, r.py, r.proportional >= 1,
                           {});
    // If the font drew nothing, two black frames would match and prove nothing, so the expected
    // frame must have at least one pixel set.
    ASSERT_NE(std::count(expected.pixels.begin(), expected.pixels.end(), 0u),
              static_cast<std::ptrdiff_t>(expected.pixels.size()));
    EXPECT_TRUE(
        draw_test::frames_equal(engine::screen(), expected, "print at " + std::to_string(r.x)));
  }
  std::fill(engine::screen().pixels.begin(), engine::screen().pixels.end(), 0u);
  print_text(text, nan, 0, 0);
  print_text(text, 0, nan, 0);
  EXPECT_TRUE(
      draw_test::frames_equal(engine::screen(), draw_test::make_frame(64, 24), "NaN position"));
}

// A 12 x 10 RGBA picture whose colours and alpha change from pixel to pixel, alpha 0 and 255
// included, so that both the position and the blending show.
media_test::bytes sprite_png() {
  media_test::png_spec picture;
  picture.width = 12;
  picture.height = 10;
  picture.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const int i = y * picture.width + x;
      // Column 0 is tested first, so pixel (0, 0) is transparent and the rest of row 0 opaque.
      // Elsewhere the index decides: (1, 1) has i = 13, and 689 % 256 = 177.
      const int alpha = x == 0 ? 0 : y == 0 ? 255 : i * 53 % 256;
      for (int sample : {x * 21, y * 27, i * 37 % 256, alpha})
        picture.samples.push_back(static_cast<std::uint16_t>(sample));
    }
  return media_test::encode_png(picture);
}

TEST_F(DrawCalls, SpritesComeFromTheirSlot) {
  engine::reset_frame(40, 30);
  char folder[] = "/tmp/draw_calls_test.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/sprite.png";
  media_test::write_file(path, sprite_png());
  load_sprite(text_value(path), 3);
  // The file is gone before the first draw, so the sprite can only come from what the slot holds.
  std::filesystem::remove_all(folder);
  // This pointer does not own the picture: slot 3 must keep it until the last use below.
  const engine::image_rgba* image = engine::sprite_image(3).get();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width, 12);
  ASSERT_EQ(image->height, 10);
  set_alpha_mode(-1);
  // Sprite positions are truncated toward zero: 2.2 becomes row 2, where print_text would go up to
  // 3.
  draw_sprite(3, -5.7, 2.2);
  engine::framebuffer expected = draw_test::make_frame(40, 30);
  engine::blit_image(expected, *image, -5, 2, {blend_mode::translucent, 255});
  EXPECT_TRUE(draw_test::frames_equal(engine::screen(), expected, "sprite slot 3"));

  std::fill(engine::screen().pixels.begin(), engine::screen().pixels.end(), 0u);
  // Slot 4 was never loaded and the other values are not slot numbers; the draw after them has a
  // filled slot but no usable position.
  for (double slot : {4.0, -1.0, nan, 1e300}) draw_sprite(slot, 0, 0);
  draw_sprite(3, nan, 0);
  EXPECT_TRUE(
      draw_test::frames_equal(engine::screen(), draw_test::make_frame(40, 30), "empty slots"));
}

}  // namespace
