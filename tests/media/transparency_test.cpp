// The transparency rules and colour keys on small images of each colour type.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/media/image.h"
#include "png_fixture.h"

namespace {

using media_test::png_spec;

// The cases below show the colours behind the keys: black for the font key, (255, 0, 128) for the
// sprite key.
constexpr std::uint32_t font_key = engine::font_colour_key;
constexpr std::uint32_t sprite_key = engine::sprite_colour_key;

// One row to encode, the key to decode it with, and the pixels expected, written as 0xAARRGGBB
// from left to right.
struct key_case {
  const char* what;
  png_spec picture;
  std::uint32_t key;
  std::vector<std::uint32_t> want;
};

png_spec rgb8(std::vector<std::uint16_t> samples) {
  png_spec s;
  // Three samples make a pixel, so nine samples give a width of 3 in a single row.
  s.width = static_cast<int>(samples.size() / 3);
  s.colour_type = PNG_COLOR_TYPE_RGB;
  s.samples = std::move(samples);
  return s;
}

// Changes the depth and does not rescale, so the samples must already be written for that depth.
png_spec with_depth(png_spec s, int depth) {
  s.bit_depth = depth;
  return s;
}

// The colour is given at the picture's own depth: 16-bit values for a 16-bit picture.
png_spec with_trns_colour(png_spec s, std::uint16_t r, std::uint16_t g, std::uint16_t b) {
  s.trns_r = r;
  s.trns_g = g;
  s.trns_b = b;
  return s;
}

// Pixel i uses entry i, so the expected row reads as the palette after transparency. The width and
// indexes are taken before the palette is moved away. An empty alpha list means that no tRNS chunk
// is written.
png_spec palette8(std::vector<media_test::rgb> palette, std::vector<std::uint8_t> alpha) {
  png_spec s;
  s.width = static_cast<int>(palette.size());
  s.colour_type = PNG_COLOR_TYPE_PALETTE;
  for (std::size_t i = 0; i < palette.size(); ++i)
    s.samples.push_back(static_cast<std::uint16_t>(i));
  s.palette = std::move(palette);
  s.palette_alpha = std::move(alpha);
  return s;
}

// The width is passed in because the channels per pixel depend on the type; samples must hold
// width x channels values or pack_rows throws.
png_spec of_type(int colour_type, int width, std::vector<std::uint16_t> samples) {
  png_spec s;
  s.width = width;
  s.colour_type = colour_type;
  s.samples = std::move(samples);
  return s;
}

TEST(Transparency, ColourKeysAndTransparencyByColourType) {
  // A cleared pixel keeps its colour and loses only its alpha: the sprite key becomes 0x00FF0080.
  // At 16 bits the key looks at high bytes, so 0xFF12, 0x0034, 0x8056 counts as FF, 00, 80 and is
  // cleared. The tRNS colour is compared in full: 0x1234 and 0x1235 both show as 0x12, yet just
  // the first is clear. Low grey depths are stretched to 255: at 2 bits, 1 becomes 255 / 3 = 85,
  // or 0x55.
  const key_case cases[] = {
      {"RGB: the sprite key is clear, a near miss is not",
       rgb8({255, 0, 128, 255, 0, 129, 0, 0, 0}),
       sprite_key,
       {0x00FF0080, 0xFFFF0081, 0xFF000000}},
      {"RGB: the font key is black",
       rgb8({255, 0, 128, 0, 0, 0, 1, 0, 0}),
       font_key,
       {0xFFFF0080, 0x00000000, 0xFF010000}},
      {"RGB 16-bit: the key is matched on the high bytes",
       with_depth(rgb8({0xFF12, 0x0034, 0x8056, 0xFEFF, 0x00FF, 0x80FF}), 16),
       sprite_key,
       {0x00FF0080, 0xFFFE0080}},
      {"RGB with tRNS: its colour and the key are both clear",
       with_trns_colour(rgb8({10, 20, 30, 255, 0, 128, 10, 20, 31}), 10, 20, 30),
       sprite_key,
       {0x000A141E, 0x00FF0080, 0xFF0A141F}},
      {"RGB 16-bit with tRNS: its colour is matched at 16 bits",
       with_trns_colour(with_depth(rgb8({0x1234, 0x5678, 0x9ABC, 0x1235, 0x5678, 0x9ABC}), 16),
                        0x1234, 0x5678, 0x9ABC),
       sprite_key,
       {0x0012569A, 0xFF12569A}},
      {"RGBA keeps its alpha, key colour included",
       of_type(PNG_COLOR_TYPE_RGB_ALPHA, 3, {255, 0, 128, 255, 1, 2, 3, 128, 4, 5, 6, 0}),
       sprite_key,
       {0xFFFF0080, 0x80010203, 0x00040506}},
      {"RGBA 16-bit keeps the high byte of its alpha",
       with_depth(of_type(PNG_COLOR_TYPE_RGB_ALPHA, 1, {0x1100, 0x2200, 0x3300, 0x7FFF}), 16),
       sprite_key,
       {0x7F112233}},
      {"palette without tRNS is keyed",
       palette8({{255, 0, 128}, {0, 0, 0}, {9, 8, 7}}, {}),
       sprite_key,
       {0x00FF0080, 0xFF000000, 0xFF090807}},
      {"palette with tRNS takes its alpha and no key; entries past the list are opaque",
       palette8({{255, 0, 128}, {1, 2, 3}, {0, 0, 0}}, {255, 64}),
       sprite_key,
       {0xFFFF0080, 0x40010203, 0xFF000000}},
      {"palette with tRNS ignores the font key too",
       palette8({{0, 0, 0}, {1, 1, 1}}, {200}),
       font_key,
       {0xC8000000, 0xFF010101}},
      {"greyscale is opaque, black included",
       of_type(PNG_COLOR_TYPE_GRAY, 3, {0, 128, 255}),
       font_key,
       {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
      {"greyscale ignores its tRNS",
       [] {
         png_spec s = of_type(PNG_COLOR_TYPE_GRAY, 2, {0, 77});
         // The second pixel has exactly this value (77 is 0x4D) and must stay opaque all the same.
         s.trns_grey = 77;
         return s;
       }(),
       font_key,
       {0xFF000000, 0xFF4D4D4D}},
      {"greyscale 2-bit scales to full range",
       with_depth(of_type(PNG_COLOR_TYPE_GRAY, 4, {0, 1, 2, 3}), 2),
       font_key,
       {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
      {"grey+alpha keeps its alpha",
       of_type(PNG_COLOR_TYPE_GRAY_ALPHA, 2, {0, 255, 200, 10}),
       font_key,
       {0xFF000000, 0x0AC8C8C8}},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.what);
    const media_test::bytes file = media_test::encode_png(c.picture);
    engine::image_rgba image;
    std::string why;
    // A failure here leaves the test, so the cases after it do not run.
    ASSERT_TRUE(engine::decode_png(file.data(), file.size(), c.key, image, why)) << why;
    ASSERT_EQ(image.height, 1);
    EXPECT_EQ(image.pixels, c.want);
  }
}

// Adam7 leaves passes empty in small images; every size decodes to what the plain file holds.
TEST(Transparency, InterlacedImagesOfAwkwardSizesMatchPlainOnes) {
  // Up to 4 pixels wide or high, some passes have no pixels at all; 33x17 fills all seven and ends
  // in partial 8x8 blocks.
  const std::pair<int, int> sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {5, 5}, {8, 8}, {33, 17}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    png_spec picture;
    picture.width = w;
    picture.height = h;
    picture.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
    // 37 is odd, so the values repeat only after 256 samples, or 64 pixels; a pixel put in a
    // nearby wrong place therefore shows.
    for (int i = 0; i < w * h * 4; ++i)
      picture.samples.push_back(static_cast<std::uint16_t>(i * 37 % 256));
    engine::image_rgba plain, interlaced;
    std::string why;
    const auto plain_file = media_test::encode_png(picture);
    // The same samples are encoded again with only this flag changed, so a difference in the
    // pixels must come from interlacing.
    picture.interlaced = true;
    const auto interlaced_file = media_test::encode_png(picture);
    ASSERT_TRUE(engine::decode_png(plain_file.data(), plain_file.size(), 0, plain, why)) << why;
    ASSERT_TRUE(
        engine::decode_png(interlaced_file.data(), interlaced_file.size(), 0, interlaced, why))
        << why;
    EXPECT_EQ(interlaced.pixels, plain.pixels);
    // Two decodes that agree could share a mistake, so one pixel is pinned by value: 111 is 0x6F
    // and becomes the alpha on top, followed by 0x00, 0x25 and 0x4A.
    EXPECT_EQ(plain.pixels.front(), 0x6F00254Au);  // samples 0, 37, 74, 111
  }
}

}  // namespace
