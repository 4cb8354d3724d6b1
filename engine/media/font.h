// Bitmap fonts: 16 columns of glyph cells cut from an image, and the built-in font.
#pragma once

#include <array>
#include <memory>

#include "engine/media/glyph_runs.h"
#include "engine/media/image.h"

namespace engine {

// Made by make_font or font_from_cells, which cut its glyph runs; its fields are not to change
// after that (a font whose runs no longer fit its image and layout prints nothing).
struct bitmap_font {
  image_rgba image;
  int cell_width = 0;   // image width / 16, rounded down
  int cell_height = 0;  // image height / 8 or / 16, rounded down
  int char_count = 0;   // 128 (8 rows) or 256 (16 rows)
  // Proportional advance of each code; codes without a cell advance like the space.
  std::array<int, 256> widths{};
  glyph_runs runs;  // cut from the image with the layout above
};

// Lays a decoded font image out: 8 rows when at least as wide as tall, else 16; measures the
// proportional widths (leftmost to rightmost column with alpha above 0, plus 1 when that ends
// before the cell's last column; an empty cell counts as a full cell; the space takes j's width).
// An image too small for one pixel a cell gives an empty font (char_count 0).
bitmap_font make_font(image_rgba image);
// A font of the given layout and proportional widths over the image, its glyph runs cut.
bitmap_font font_from_cells(image_rgba image, int cell_width, int cell_height, int char_count,
                            const std::array<int, 256>& widths);
// The engine's own fixed-width font of 8 by 8 cells, white glyphs on transparent; one font for the
// whole process, shared by whatever draws with it.
const std::shared_ptr<const bitmap_font>& builtin_font();

}  // namespace engine
