/*
 * Measures a font picture and works out where text printed with it leaves ink and how far the pen
 * moves. The layout from measure_font is the input to all the other functions and has to come from
 * the same picture. Text functions add up per-code advances, and text_ink also joins the glyph
 * boxes shifted to the pen.
 */
#include "tools/font_rules.h"

#include <algorithm>

namespace media_tool {
namespace {

void grow(ink_box& box, int left, int top, int right, int bottom) {
  // The first box replaces the zeros; merging with them would stretch the result to the origin.
  if (box.empty) {
    box = ink_box{false, left, top, right, bottom};
    return;
  }
  box.left = std::min(box.left, left);
  box.top = std::min(box.top, top);
  box.right = std::max(box.right, right);
  box.bottom = std::max(box.bottom, bottom);
}

int advance_of(const font_layout& layout, unsigned char code, bool proportional) {
  if (!proportional) return layout.cell_width;
  if (code >= layout.char_count) return layout.widths[' '];
  return layout.widths[code];
}

}  // namespace

font_layout measure_font(const rgba_image& font) {
  font_layout layout;
  if (font.width <= 0 || font.height <= 0) return layout;
  // A square picture counts as wide. A 144x128 picture gives 9x16 cells and 128 codes, a 128x256
  // one gives 8x16 cells and 256 codes.
  const bool wide = font.width >= font.height;
  layout.cell_width = font.width / 16;
  layout.cell_height = font.height / (wide ? 8 : 16);
  layout.char_count = wide ? 128 : 256;
  for (int code = 0; code < layout.char_count; ++code) {
    const ink_box ink = glyph_ink(font, layout, code);
    const auto c = static_cast<std::size_t>(code);
    layout.inked[c] = !ink.empty;
    if (ink.empty) {
      layout.widths[c] = layout.cell_width;
    } else {
      // In a 9-wide cell, ink in columns 2 to 6 gives 5 + 1 = 6, and ink in columns 0 to 8 gives 9
      // with no extra column.
      layout.widths[c] = ink.right - ink.left + 1 + (ink.right < layout.cell_width - 1 ? 1 : 0);
    }
  }
  // Has to follow the loop, which sets both entries from their own cells.
  layout.widths[' '] = layout.widths['j'];
  return layout;
}

ink_box glyph_ink(const rgba_image& font, const font_layout& layout, int code) {
  ink_box box;
  if (code < 0 || code >= layout.char_count || layout.cell_width <= 0 || layout.cell_height <= 0) {
    return box;
  }
  // Code 65 is column 1, row 4: with 9x16 cells its corner is at (9, 64).
  const int x0 = (code % 16) * layout.cell_width;
  const int y0 = (code / 16) * layout.cell_height;
  for (int y = 0; y < layout.cell_height; ++y) {
    for (int x = 0; x < layout.cell_width; ++x) {
      // Even an alpha of 1 counts, so the nearly invisible marks that render_font_sheet adds widen
      // the box.
      if (font.alpha(x0 + x, y0 + y) > 0) grow(box, x, y, x, y);
    }
  }
  return box;
}

ink_box text_ink(const rgba_image& font, const font_layout& layout, std::string_view text, int x,
                 int y, bool proportional) {
  ink_box box;
  int pen = x;
  for (const char ch : text) {
    // Bytes above 127 would be negative where char is signed.
    const auto code = static_cast<unsigned char>(ch);
    if (code < layout.char_count) {
      const ink_box g = glyph_ink(font, layout, code);
      if (!g.empty) grow(box, pen + g.left, y + g.top, pen + g.right, y + g.bottom);
    }
    pen += advance_of(layout, code, proportional);
  }
  return box;
}

// Includes the last character's full advance, so the total can reach beyond the right edge that
// text_ink reports.
int text_advance(const font_layout& layout, std::string_view text, bool proportional) {
  int total = 0;
  for (const char ch : text)
    total += advance_of(layout, static_cast<unsigned char>(ch), proportional);
  return total;
}

}  // namespace media_tool
