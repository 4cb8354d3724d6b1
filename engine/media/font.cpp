// Bitmap font layout: glyph cells cut from an image, and each glyph's proportional width.
#include "engine/media/font.h"

#include <array>
#include <cstddef>
#include <utility>

namespace engine {
namespace {

constexpr int columns = 16;
constexpr int space_code = ' ';
constexpr int j_code = 'j';

// Alpha is the top byte, so even an almost transparent pixel of alpha 1 counts.
bool has_ink(std::uint32_t pixel) { return (pixel >> 24) != 0; }

// From the leftmost to the rightmost column holding ink, plus one when the glyph stops short of
// the cell's last column; a cell without ink is a full cell.
int glyph_width(const image_rgba& image, int code, int cell_width, int cell_height) {
  const std::size_t stride = static_cast<std::size_t>(image.width);
  const std::size_t x0 = static_cast<std::size_t>(code % columns) * cell_width;
  const std::size_t y0 = static_cast<std::size_t>(code / columns) * cell_height;
  // These starting values mean no ink found yet. Each row then scans only the columns that could
  // still widen the extent, left of left and right of right.
  int left = cell_width;
  int right = -1;
  for (int y = 0; y < cell_height; ++y) {
    const std::uint32_t* row = image.pixels.data() + (y0 + y) * stride + x0;
    for (int x = 0; x < left; ++x) {
      if (has_ink(row[x])) {
        left = x;
        break;
      }
    }
    for (int x = cell_width - 1; x > right; --x) {
      if (has_ink(row[x])) {
        right = x;
        break;
      }
    }
  }
  if (right < 0) return cell_width;
  // In an 8-wide cell, ink in columns 2 to 5 gives 4 + 1 = 5; ink in columns 2 to 7 gives 6, with
  // no gap added.
  return right - left + 1 + (right < cell_width - 1 ? 1 : 0);
}

}  // namespace

bitmap_font make_font(image_rgba image) {
  bitmap_font font;
  // glyph_width reads pixels without bounds checks, so the buffer must match the stated size
  // exactly.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
    return font;
  // A 128 x 128 image counts as wide: 8 rows of 8 x 16 cells. One of 128 x 256 gets 16 rows of the
  // same cells.
  const int rows = image.width >= image.height ? 8 : 16;
  const int cell_width = image.width / columns;
  const int cell_height = image.height / rows;
  if (cell_width == 0 || cell_height == 0) return font;

  const int char_count = rows * columns;
  std::array<int, 256> widths{};
  for (int code = 0; code < char_count; ++code)
    widths[code] = glyph_width(image, code, cell_width, cell_height);
  // Must follow the measuring, which would give a blank space glyph the full cell, and precede the
  // loop below, which copies the space's width to codes without a cell.
  widths[space_code] = widths[j_code];
  for (int code = char_count; code < static_cast<int>(widths.size()); ++code)
    widths[code] = widths[space_code];
  return font_from_cells(std::move(image), cell_width, cell_height, char_count, widths);
}

bitmap_font font_from_cells(image_rgba image, int cell_width, int cell_height, int char_count,
                            const std::array<int, 256>& widths) {
  bitmap_font font;
  // Cut before the move on the next line takes the pixels out of the parameter.
  font.runs = cut_glyph_runs(image, cell_width, cell_height, char_count);
  font.image = std::move(image);
  font.cell_width = cell_width;
  font.cell_height = cell_height;
  font.char_count = char_count;
  font.widths = widths;
  return font;
}

}  // namespace engine
