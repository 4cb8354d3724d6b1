// How the program reads a font picture: 16 columns of equal cells, proportional glyph widths,
// and where the ink of a printed text lands.
#pragma once

#include <array>
#include <string_view>

#include "tools/png_io.h"

namespace media_tool {

struct font_layout {
  int cell_width = 0;   // picture width / 16, rounded down
  int cell_height = 0;  // picture height / 8 (at least as wide as tall) or / 16
  int char_count = 0;   // 128 or 256
  // Proportional advance per code: inked columns from leftmost to rightmost, plus 1 when the ink
  // ends before the cell's last column; an empty cell is a full cell; space takes j's width.
  std::array<int, 256> widths{};
  std::array<bool, 256> inked{};  // the cell holds a pixel of alpha above 0
};

// Pixel box, inclusive; `empty` when nothing is inked.
struct ink_box {
  bool empty = true;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

font_layout measure_font(const rgba_image& font);
// Ink of one code's cell, in cell coordinates.
ink_box glyph_ink(const rgba_image& font, const font_layout& layout, int code);
// Ink of `text` printed with its top-left corner at (x, y): each cell drawn whole at the pen,
// the pen advancing by the cell width (fixed) or the glyph's width (proportional). Codes beyond
// the font's characters draw nothing and advance like the space.
ink_box text_ink(const rgba_image& font, const font_layout& layout, std::string_view text, int x,
                 int y, bool proportional);
// Pen advance of the whole text.
int text_advance(const font_layout& layout, std::string_view text, bool proportional);

}  // namespace media_tool
