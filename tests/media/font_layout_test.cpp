// Font layout from an image's size, measured glyph widths, and the built-in font.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/media/font.h"

namespace {

constexpr std::uint32_t ink = 0xFFFFFFFF;

engine::image_rgba blank(int width, int height) {
  engine::image_rgba image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  return image;
}

// Sets one pixel of the cell of `code` in a font of cell_w by cell_h cells.
void put(engine::image_rgba& image, int code, int cell_w, int cell_h, int x, int y,
         std::uint32_t pixel = ink) {
  const int px = code % 16 * cell_w + x;
  const int py = code / 16 * cell_h + y;
  image.pixels[static_cast<std::size_t>(py) * image.width + px] = pixel;
}

struct layout_case {
  int width, height;
  int cell_width, cell_height, char_count;
};

TEST(FontLayout, CellsAndCharacterCountFollowTheImageSize) {
  const layout_case cases[] = {
      {256, 128, 16, 16, 128}, {256, 256, 16, 32, 128},  // square: 8 rows
      {256, 512, 16, 32, 256},                           // taller than wide: 16 rows
      {250, 130, 15, 16, 128},                           // whole-pixel division
      {16, 8, 1, 1, 128},      {16, 17, 1, 1, 256},
      {100, 15, 6, 1, 128},    {15, 100, 0, 0, 0},  // narrower than 16 columns: no font
      {16, 7, 0, 0, 0},                             // shorter than 8 rows
      {20, 31, 1, 1, 256},     {0, 0, 0, 0, 0},
  };
  for (const layout_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const engine::bitmap_font font = engine::make_font(blank(c.width, c.height));
    EXPECT_EQ(font.cell_width, c.cell_width);
    EXPECT_EQ(font.cell_height, c.cell_height);
    EXPECT_EQ(font.char_count, c.char_count);
    if (c.char_count > 0) {
      EXPECT_EQ(font.image.width, c.width);
    }
  }
}

TEST(FontLayout, AnImageWhosePixelsDoNotMatchItsSizeGivesNoFont) {
  engine::image_rgba image = blank(32, 16);
  image.pixels.pop_back();
  EXPECT_EQ(engine::make_font(image).char_count, 0);
}

TEST(FontLayout, ProportionalWidthsAreMeasuredInEachCell) {
  // 130 x 64: cells of 8 by 8, two columns of pixels left over at the right.
  engine::image_rgba image = blank(130, 64);
  const auto span = [&image](int code, int from, int to, int y = 3) {
    for (int x = from; x <= to; ++x) put(image, code, 8, 8, x, y);
  };
  span('A', 2, 4);              // ends before the last column: 3 + 1
  span('B', 5, 7);              // reaches the last column: 3
  span('C', 0, 7);              // the whole cell: 8
  span('D', 0, 0);              // one column: 1 + 1
  put(image, 'E', 8, 8, 6, 0);  // columns 1 and 6 on different rows: 6 + 1
  put(image, 'E', 8, 8, 1, 7);
  put(image, 'F', 8, 8, 3, 3, 0x00FFFFFF);  // colour without alpha is no ink: empty, 8
  put(image, 'G', 8, 8, 3, 3, 0x01000000);  // the faintest alpha is ink: 1 + 1
  span('j', 1, 3);                          // 4, which the space takes
  span(' ', 0, 7);                          // the space's own cell is not measured
  image.pixels[3 * 130 + 128] = ink;        // in the leftover columns: belongs to no cell
  image.pixels[3 * 130 + 129] = ink;

  const engine::bitmap_font font = engine::make_font(image);
  ASSERT_EQ(font.char_count, 128);
  EXPECT_EQ(font.widths['A'], 4);
  EXPECT_EQ(font.widths['B'], 3);
  EXPECT_EQ(font.widths['C'], 8);
  EXPECT_EQ(font.widths['D'], 2);
  EXPECT_EQ(font.widths['E'], 7);
  EXPECT_EQ(font.widths['F'], 8);
  EXPECT_EQ(font.widths['G'], 2);
  EXPECT_EQ(font.widths['H'], 8);  // empty cell
  EXPECT_EQ(font.widths['j'], 4);
  EXPECT_EQ(font.widths[' '], 4);
  EXPECT_EQ(font.widths[15], 8);  // last cell of the first row, beside the leftover columns
  for (int code = 128; code < 256; ++code) EXPECT_EQ(font.widths[code], 4) << code;
}

TEST(FontLayout, A256CharacterFontMeasuresItsUpperHalf) {
  engine::image_rgba image = blank(64, 128);  // 16 rows of 4 by 8 cells
  put(image, 200, 4, 8, 1, 5);
  put(image, 'j', 4, 8, 0, 0);
  put(image, 'j', 4, 8, 1, 7);
  const engine::bitmap_font font = engine::make_font(image);
  ASSERT_EQ(font.char_count, 256);
  EXPECT_EQ(font.widths[200], 2);
  EXPECT_EQ(font.widths[255], 4);  // empty: a full cell
  EXPECT_EQ(font.widths[' '], 3);
}

TEST(BuiltinFont, IsAFixedWidthFontOfEightByEightCells) {
  const engine::bitmap_font& font = *engine::builtin_font();
  EXPECT_EQ(&font, engine::builtin_font().get());
  EXPECT_EQ(font.cell_width, 8);
  EXPECT_EQ(font.cell_height, 8);
  EXPECT_EQ(font.char_count, 128);
  EXPECT_EQ(font.image.width, 128);
  EXPECT_EQ(font.image.height, 64);
  ASSERT_EQ(font.image.pixels.size(), 128u * 64u);
  for (int code = 0; code < 256; ++code) EXPECT_EQ(font.widths[code], 8) << code;
  for (std::uint32_t pixel : font.image.pixels) ASSERT_TRUE(pixel == 0 || pixel == ink) << pixel;
}

TEST(BuiltinFont, EveryPrintableCharacterHasItsOwnGlyph) {
  const engine::bitmap_font& font = *engine::builtin_font();
  const auto glyph = [&font](int code) {
    std::vector<std::uint32_t> cell;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        cell.push_back(font.image.pixels[static_cast<std::size_t>(code / 16 * 8 + y) * 128 +
                                         code % 16 * 8 + x]);
    return cell;
  };
  const auto has_ink = [](const std::vector<std::uint32_t>& cell) {
    for (std::uint32_t p : cell)
      if (p != 0) return true;
    return false;
  };
  std::set<std::vector<std::uint32_t>> seen;
  for (int code = 33; code <= 126; ++code) {
    const auto cell = glyph(code);
    EXPECT_TRUE(has_ink(cell)) << "code " << code;
    EXPECT_TRUE(seen.insert(cell).second) << "code " << code << " repeats another glyph";
  }
  for (int code : {0, 10, 31, 32, 127}) EXPECT_FALSE(has_ink(glyph(code))) << "code " << code;
}

}  // namespace
