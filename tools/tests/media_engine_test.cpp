// The committed font as the engine itself reads, measures and prints it: the checks hold only if
// the engine sees the same cells, widths and ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/media/font.h"
#include "engine/core/framebuffer.h"
#include "engine/media/image.h"
#include "engine/draw/glyphs.h"
#include "tools/font_rules.h"
#include "tools/png_io.h"

namespace {

using namespace media_tool;

// Reads one font file through both the engine's loader and the tool's reader, then compares the
// two views. Cell sizes and widths are compared directly; ink is compared by printing into a
// framebuffer and finding which pixels changed from a known ground. The last test also sets a
// least brightness for each printable glyph under several blends. The fixture prepares both views
// before each test, so no test depends on another.
const std::string font_path = std::string(PLURIMETRA_MEDIA_DIR) + "/sans.png";

class MediaThroughEngine : public testing::Test {
 protected:
  void SetUp() override {
    engine::image_rgba img;
    std::string why;
    // A fatal failure here keeps the test body from running, so no test works on a font that did
    // not load.
    ASSERT_TRUE(engine::load_png_file(font_path, engine::font_colour_key, img, why)) << why;
    font = engine::make_font(std::move(img));
    bool has_alpha = false;
    ASSERT_TRUE(read_png(font_path, colour_key::font, picture, has_alpha, why)) << why;
    // The layout describes this picture and has to be measured after it is read.
    layout = measure_font(picture);
  }

  engine::bitmap_font font;
  rgba_image picture;
  font_layout layout;
};

// Takes the pixel as 0xRRGGBB and ignores the top byte: 0x1E000A gives 30, from its red.
int channel_max(std::uint32_t p) {
  return std::max({static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                   static_cast<int>(p & 0xFF)});
}

TEST_F(MediaThroughEngine, SameCellsAndWidths) {
  EXPECT_EQ(font.cell_width, layout.cell_width);
  EXPECT_EQ(font.cell_height, layout.cell_height);
  EXPECT_EQ(font.char_count, layout.char_count);
  for (int code = 0; code < 256; ++code) {
    // The engine's table covers all 256 codes while the picture may hold fewer. Codes past its end
    // are expected to have the width of the space.
    const int expected = code < layout.char_count ? layout.widths[static_cast<std::size_t>(code)]
                                                  : layout.widths[' '];
    EXPECT_EQ(font.widths[static_cast<std::size_t>(code)], expected) << "code " << code;
  }
}

// Printed opaque over a ground that no font pixel has, every pixel of alpha above 0 shows.
TEST_F(MediaThroughEngine, PrintedInkLandsWhereMeasured) {
  constexpr std::uint32_t ground = 0x0A64C8;
  const struct {
    std::string_view text;
    int x, y;
    bool proportional;
  } cases[] = {
      {"1777.777778_", 30, 340, false},
      {"16:10", 352, 170, false},
      {" 5:4", 352, 125, false},
      {"INSTRUCTIONS", 10, 445, true},
      {"Pick By Aspect", 347, 109, true},
      {"ALTERNATIVLY CHOOSE FROM THE `PICK` LISTS OF COMMON VALUES.", 10, 500, true},
      {"RATIO MULTIPLIER IS SHOWN FOR INFORMATION ONLY AND CAN NOT BE EDITED.", 10, 560, true},
  };
  for (const auto& c : cases) {
    engine::framebuffer fb;
    fb.resize(480, 640);
    // The fill follows the resize because it covers just the pixels that exist by then.
    std::fill(fb.pixels.begin(), fb.pixels.end(), ground);
    engine::draw_text_with(fb, font, c.text, c.x, c.y, c.proportional, {});
    ink_box seen;
    for (int y = 0; y < fb.height; ++y) {
      for (int x = 0; x < fb.width; ++x) {
        if (fb.at(x, y) == ground) continue;
        // The first changed pixel sets all four sides, so the box's starting values never enter
        // the comparison. The sides are inclusive: a lone pixel at x = 30 gives left and right
        // both 30.
        if (seen.empty) seen = {false, x, y, x, y};
        seen.left = std::min(seen.left, x);
        seen.right = std::max(seen.right, x);
        seen.top = std::min(seen.top, y);
        seen.bottom = std::max(seen.bottom, y);
      }
    }
    // The tool's forecast uses the same text, position and spacing mode as the engine's print, so
    // all four sides must agree exactly, with no tolerance.
    const ink_box measured = text_ink(picture, layout, c.text, c.x, c.y, c.proportional);
    // Without any ink the sides would mean nothing, so the test stops here rather than compare
    // them.
    ASSERT_FALSE(seen.empty) << c.text;
    EXPECT_EQ(seen.left, measured.left) << c.text;
    EXPECT_EQ(seen.right, measured.right) << c.text;
    EXPECT_EQ(seen.top, measured.top) << c.text;
    EXPECT_EQ(seen.bottom, measured.bottom) << c.text;
  }
}

// Each glyph alone, in each way the program prints, over the ground it is printed on: its
// brightest pixel stands out by at least `min_gain` levels.
TEST_F(MediaThroughEngine, EveryGlyphReadsInEveryBlendMode) {
  using engine::blend_mode;
  // The blend amount is a fraction of 255: 0.6 gives 153, and 0.1 gives 25.5, rounded to 26. Each
  // least gain lies under what full white could reach. On 0x1E000A the brightest channel is
  // already 30, so no pixel can gain more than 225, and 200 is asked for.
  const struct {
    const char* use;
    engine::blend_op blend;
    std::uint32_t ground;
    int min_gain;
  } cases[] = {
      {"field value, opaque on black", {blend_mode::opaque, 255}, 0x000000, 230},
      {"list entry, translucent 0.6 on black", {blend_mode::translucent, 153}, 0x000000, 135},
      {"label, translucent 1 on the gradient", {blend_mode::translucent, 255}, 0x1E000A, 200},
      {"instruction, additive 0.1", {blend_mode::additive, 26}, 0x1E000A, 22},
      {"hovered instruction, additive 0.4", {blend_mode::additive, 102}, 0x0A001E, 90},
      {"credit, additive 0.7", {blend_mode::additive, 179}, 0x0A001E, 160},
  };
  for (const auto& c : cases) {
    // These are the printable ASCII codes without the space, which has no ink to stand out.
    for (int code = 33; code <= 126; ++code) {
      engine::framebuffer fb;
      fb.resize(32, 32);
      std::fill(fb.pixels.begin(), fb.pixels.end(), c.ground);
      const char text[2] = {static_cast<char>(code), '\0'};
      engine::draw_text_with(fb, font, text, 4, 4, true, c.blend);
      // The gain is the difference between the brightest channels, whichever they are, and starts
      // at 0. A glyph that only darkens the ground or leaves no mark therefore stays at 0 and
      // fails.
      int gain = 0;
      for (const std::uint32_t p : fb.pixels)
        gain = std::max(gain, channel_max(p) - channel_max(c.ground));
      EXPECT_GE(gain, c.min_gain) << c.use << ": '" << text << "'";
    }
  }
}

}  // namespace
