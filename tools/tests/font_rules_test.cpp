// The font layout rules the checks measure with, on small hand-made pictures.
#include "tools/font_rules.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/png_io.h"

namespace {

using namespace media_tool;

void ink(rgba_image& img, int cell_w, int cell_h, int code, int x, int y,
         std::uint8_t alpha = 255) {
  std::uint8_t* p = img.at((code % 16) * cell_w + x, (code / 16) * cell_h + y);
  p[0] = p[1] = p[2] = 255;
  p[3] = alpha;
}

// 128 by 64: cells of 8 by 8.
rgba_image small_font() {
  rgba_image img(128, 64);
  ink(img, 8, 8, 'A', 2, 3);
  ink(img, 8, 8, 'A', 4, 5);
  ink(img, 8, 8, 'B', 0, 1);
  ink(img, 8, 8, 'B', 7, 1);
  ink(img, 8, 8, 'C', 7, 7);
  ink(img, 8, 8, 'E', 0, 4, 1);  // the least alpha still counts
  ink(img, 8, 8, 'E', 3, 4);
  ink(img, 8, 8, 'j', 1, 2);
  ink(img, 8, 8, 'j', 2, 6);
  return img;
}

TEST(FontRules, CellsFollowThePictureShape) {
  const struct {
    int w, h, cell_w, cell_h, chars;
  } cases[] = {
      {256, 128, 16, 16, 128}, {256, 256, 16, 32, 128}, {256, 512, 16, 32, 256},
      {144, 128, 9, 16, 128},  {150, 130, 9, 16, 128},  {15, 8, 0, 1, 128},
  };
  for (const auto& c : cases) {
    const font_layout l = measure_font(rgba_image(c.w, c.h));
    EXPECT_EQ(l.cell_width, c.cell_w) << c.w << "x" << c.h;
    EXPECT_EQ(l.cell_height, c.cell_h) << c.w << "x" << c.h;
    EXPECT_EQ(l.char_count, c.chars) << c.w << "x" << c.h;
  }
}

TEST(FontRules, ProportionalWidthsFromInk) {
  const font_layout l = measure_font(small_font());
  EXPECT_EQ(l.widths['A'], 4);  // columns 2 to 4, plus one
  EXPECT_EQ(l.widths['B'], 8);  // reaches the last column: no extra
  EXPECT_EQ(l.widths['C'], 1);
  EXPECT_EQ(l.widths['D'], 8);  // empty cell: a full cell
  EXPECT_EQ(l.widths['E'], 5);  // alpha 1 at column 0 counts as ink
  EXPECT_EQ(l.widths['j'], 3);
  EXPECT_EQ(l.widths[' '], 3);  // the space takes j's width
  EXPECT_FALSE(l.inked[' ']);
}

TEST(FontRules, TextInkFollowsThePen) {
  const rgba_image img = small_font();
  const font_layout l = measure_font(img);
  // Proportional: A at pen 10 (ink 12-14), B at pen 14 (ink 14-21).
  ink_box b = text_ink(img, l, "AB", 10, 20, true);
  ASSERT_FALSE(b.empty);
  EXPECT_EQ(b.left, 12);
  EXPECT_EQ(b.right, 21);
  EXPECT_EQ(b.top, 21);
  EXPECT_EQ(b.bottom, 25);
  // Fixed: B one full cell after A.
  b = text_ink(img, l, "AB", 10, 20, false);
  EXPECT_EQ(b.right, 18 + 7);
  // A code beyond the font's 128 draws nothing and advances like the space.
  b = text_ink(img, l,
               "\xC9"
               "C",
               0, 0, true);
  EXPECT_EQ(b.left, 3 + 7);
  EXPECT_EQ(text_advance(l,
                         "\xC9"
                         "C",
                         true),
            3 + 1);
  EXPECT_TRUE(text_ink(img, l, "D D", 0, 0, true).empty);
}

// Writes 8-bit RGB or grey through libpng's simple writer.
void write_plain(const std::string& path, const rgba_image& img, bool grey) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(img.width);
  png.height = static_cast<png_uint_32>(img.height);
  png.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < img.bytes.size(); i += 4) {
    if (grey) {
      bytes.push_back(img.bytes[i]);
    } else {
      bytes.insert(bytes.end(), img.bytes.begin() + static_cast<std::ptrdiff_t>(i),
                   img.bytes.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
  }
  ASSERT_NE(png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr), 0);
}

TEST(FontRules, RgbFontPictureMakesBlackTransparentAndGreyIsOpaque) {
  const std::string dir = testing::TempDir();
  write_plain(dir + "/rgb_font.png", small_font(), false);
  write_plain(dir + "/grey_font.png", small_font(), true);

  rgba_image rgb;
  bool has_alpha = true;
  std::string why;
  ASSERT_TRUE(read_png(dir + "/rgb_font.png", colour_key::font, rgb, has_alpha, why)) << why;
  EXPECT_FALSE(has_alpha);
  const font_layout l = measure_font(rgb);
  EXPECT_EQ(l.widths['A'], 4);
  EXPECT_EQ(l.widths['D'], 8);
  EXPECT_EQ(l.widths[' '], 3);

  // Black pixels of an RGB sprite stay: only 255/0/128 is its key.
  rgba_image sprite;
  ASSERT_TRUE(read_png(dir + "/rgb_font.png", colour_key::sprite, sprite, has_alpha, why));
  EXPECT_EQ(sprite.alpha(0, 0), 255);

  rgba_image grey;
  ASSERT_TRUE(read_png(dir + "/grey_font.png", colour_key::font, grey, has_alpha, why)) << why;
  EXPECT_EQ(measure_font(grey).widths['D'], 8);
  EXPECT_TRUE(measure_font(grey).inked['D']);  // opaque throughout: every cell is inked
}

TEST(FontRules, UnreadableFilesAreRefused) {
  const std::string path = testing::TempDir() + "/not_a.png";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("\x89PNG\r\n\x1a\n garbage", f);
  std::fclose(f);
  rgba_image img;
  bool has_alpha = false;
  std::string why;
  EXPECT_FALSE(read_png(path, colour_key::font, img, has_alpha, why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(img.width, 0);
  EXPECT_FALSE(
      read_png(testing::TempDir() + "/missing.png", colour_key::font, img, has_alpha, why));
}

}  // namespace
