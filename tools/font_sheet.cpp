#include "tools/font_sheet.h"

#include <algorithm>
#include <cmath>

#include "tools/ft_face.h"

namespace media_tool {
namespace {

struct trimmed {
  int first_column = 0;  // first column holding coverage above the threshold
  int ink_width = 0;
};

trimmed trim(const glyph_coverage& g, int min_cover) {
  int first = g.width;
  int last = -1;
  for (int y = 0; y < g.rows; ++y) {
    for (int x = 0; x < g.width; ++x) {
      if (g.at(x, y) > min_cover) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  if (last < 0) return {};
  return {first, last - first + 1};
}

// Sum of squared coverage: largest when stems fall on whole pixels instead of straddling two.
double sharpness(const glyph_coverage& g) {
  double s = 0;
  for (const std::uint8_t c : g.cover) s += static_cast<double>(c) * c;
  return s;
}

// Renders the glyph at the sub-pixel phase that draws it sharpest, narrowed if need be until
// its ink fits `room` columns. False when the face lacks it or it cannot be made to fit.
bool render_fitted(const ft_face& face, char32_t code, int room, int min_cover, glyph_coverage& out,
                   trimmed& ink) {
  constexpr double phases[] = {0.0, 0.25, 0.5, 0.75};
  for (double squeeze = 1.0; squeeze > 0.6; squeeze -= 0.03) {
    double best = -1;
    for (const double phase : phases) {
      glyph_coverage g;
      if (!face.render(code, hinting::light, g, squeeze, phase)) return false;
      const trimmed t = trim(g, min_cover);
      if (t.ink_width > room) continue;
      const double s = sharpness(g);
      if (s > best) {
        best = s;
        out = std::move(g);
        ink = t;
      }
    }
    if (best >= 0) return true;
  }
  return false;
}

// '.' and ':' stand in the blank that a digit leaves before the next cell, so that "1.778" and
// "16:10" read evenly in fixed cells.
bool is_number_punctuation(char32_t code) { return code == '.' || code == ':'; }

}  // namespace

bool render_font_sheet(const std::string& font_dir, const font_sheet_style& style, rgba_image& out,
                       std::string& why) {
  ft_face letters;
  ft_face digits;
  if (!letters.open(font_dir + "/" + style.face_file, style.pixel_size, why) ||
      !digits.open(font_dir + "/" + style.digit_face_file, style.pixel_size, why)) {
    return false;
  }
  const int cw = style.cell_width;
  if (cw < 3 || style.cell_height <= 0) {
    why = "bad cell size";
    return false;
  }
  rgba_image sheet(cw * 16, style.cell_height * 8);

  glyph_coverage zero;
  trimmed zero_ink;
  if (!render_fitted(digits, '0', cw, style.min_cover, zero, zero_ink)) {
    why = "font has no digit 0";
    return false;
  }
  const int digit_left = std::max(0, zero.left + zero_ink.first_column);

  std::vector<int> tone(256);
  for (int c = 0; c < 256; ++c) {
    tone[static_cast<std::size_t>(c)] =
        static_cast<int>(std::lround(255.0 * std::pow(c / 255.0, style.tone_gamma)));
  }

  for (char32_t code = 33; code <= 126; ++code) {
    glyph_coverage g;
    trimmed t;
    const ft_face& face = code >= '0' && code <= '9' ? digits : letters;
    if (!render_fitted(face, code, cw, style.min_cover, g, t) || t.ink_width == 0) {
      why = "character " + std::to_string(static_cast<int>(code)) + " missing or too wide";
      return false;
    }
    // The cell's column 0 is the pen. The program spaces glyphs by their ink plus one column, so
    // the ink keeps as much of the face's left side bearing as its advance leaves room for.
    const int advance =
        std::min(cw, static_cast<int>(std::lround(g.linear_advance + style.tracking)));
    const int bearing = std::max(0, g.left + t.first_column);
    int left = std::clamp(std::min(bearing, advance - t.ink_width - 1), 0, cw - t.ink_width);
    if (is_number_punctuation(code)) {
      left =
          std::clamp(digit_left + (zero_ink.ink_width - t.ink_width) / 2 - 1, 0, cw - t.ink_width);
    }
    const int right = left + t.ink_width - 1;
    const int cell_x = static_cast<int>(code % 16) * cw;
    const int cell_y = static_cast<int>(code / 16) * style.cell_height;
    const int top_row = style.baseline_row + 1 - g.top;
    // Thin and slanted glyphs never cover a whole pixel; their brightest pixel is lifted to full
    // white so that they read as strongly as the rest at the faintest additive weight.
    const int peak = tone[*std::max_element(g.cover.begin(), g.cover.end())];
    for (int y = 0; y < g.rows; ++y) {
      const int row = top_row + y;
      for (int x = t.first_column; x < g.width; ++x) {
        const std::uint8_t cover = g.at(x, y);
        if (cover <= style.min_cover) continue;
        if (row < 0 || row >= style.cell_height) {
          why = "character " + std::to_string(static_cast<int>(code)) + " does not fit its cell";
          return false;
        }
        std::uint8_t* p = sheet.at(cell_x + left + x - t.first_column, cell_y + row);
        const auto v = static_cast<std::uint8_t>(std::min(255, tone[cover] * 255 / peak));
        p[0] = v;
        p[1] = v;
        p[2] = v;
        p[3] = 255;
      }
    }
    // The program measures a glyph's advance from its leftmost to its rightmost pixel of alpha
    // above 0, plus one. Black pixels of the least alpha mark the face's own side bearings at
    // the edges of that span: they add nothing visible in any blend mode (and black on the black
    // boxes of the opaque mode), but they give each glyph its designed advance.
    const int spacer_row = cell_y + style.baseline_row;
    const auto mark = [&](int column) {
      std::uint8_t* p = sheet.at(cell_x + column, spacer_row);
      if (p[3] == 0) p[3] = 1;
    };
    if (left > 0) mark(0);
    const int end = advance >= cw ? cw - 1 : advance - 2;
    if (end > right) mark(end);
  }
  out = std::move(sheet);
  return true;
}

}  // namespace media_tool
