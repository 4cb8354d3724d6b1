// Bitmap fonts: 16 columns of glyph cells cut from an image, and the built-in font.
#pragma once

#include <array>
#include <memory>

#include "engine/media/image.h"

namespace engine {

struct glyph_runs;  // the drawing module's index of each glyph's visible pixels

struct bitmap_font {
  image_rgba image;
  int cell_width = 0;   // image width / 16, rounded down
  int cell_height = 0;  // image height / 8 or / 16, rounded down
  int char_count = 0;   // 128 (8 rows) or 256 (16 rows)
  // Proportional advance of each code; codes without a cell advance like the space.
  std::array<int, 256> widths{};
  // Built by the first print with this font from the fields above, which must not change after
  // that; a copy shares it until it finds its own image elsewhere and builds its own.
  mutable std::shared_ptr<const glyph_runs> runs;
};

// Lays a decoded font image out: 8 rows when at least as wide as tall, else 16; measures the
// proportional widths (leftmost to rightmost column with alpha above 0, plus 1 when that ends
// before the cell's last column; an empty cell counts as a full cell; the space takes j's width).
// An image too small for one pixel a cell gives an empty font (char_count 0).
bitmap_font make_font(image_rgba image);
// The engine's own fixed-width font of 8 by 8 cells, white glyphs on transparent.
const bitmap_font& builtin_font();

}  // namespace engine
