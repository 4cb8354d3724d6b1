/*
 * Paints a software imitation of the program's window, and an enlarged view of the font sheet. The
 * window is built on a canvas whose current blend mode and weight apply to whatever is drawn next,
 * so the order of mode changes and drawing calls decides the result. Rectangles, gradients,
 * pictures and text all end in one pixel routine that clips and blends. Positions and colours come
 * from the layout header, glyph cells and widths from measure_font.
 */
#include "tools/preview.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "app/layout.h"
#include "tools/font_rules.h"

namespace media_tool {
namespace {

enum class blend { opaque, translucent, additive };

struct canvas {
  rgba_image pixels{layout::window_width, layout::window_height};
  blend mode = blend::opaque;
  float alpha = 1;

  // The sign picks the mode and the magnitude the weight: 0 is opaque, -0.5 translucent at 0.5,
  // and 0.4 additive at 0.4. Magnitudes above 1 are cut to 1, and the setting holds until the next
  // call.
  void set_alpha_mode(float a) {
    mode = a == 0 ? blend::opaque : a < 0 ? blend::translucent : blend::additive;
    alpha = std::min(1.0f, std::fabs(a));
    if (mode == blend::opaque) alpha = 1;
  }

  // Clips to the canvas, then blends one pixel, weighing the source by its own alpha times the
  // current weight. Additive example: white with alpha 128 at weight 0.5 gives f of about 0.251,
  // so a channel at 40 becomes 40 + 64 = 104.
  void put(int x, int y, const std::uint8_t* src, std::uint8_t src_alpha) {
    if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) return;
    std::uint8_t* d = pixels.at(x, y);
    const float f = src_alpha / 255.0f * alpha;
    for (int c = 0; c < 3; ++c) {
      float v = d[c];
      switch (mode) {
        case blend::opaque:
          // Opaque mode uses alpha only as a test: zero leaves the whole pixel alone, and anything
          // above zero copies the colour at full strength.
          if (src_alpha == 0) return;
          v = src[c];
          break;
        case blend::translucent:
          v = src[c] * f + v * (1 - f);
          break;
        case blend::additive:
          v = std::min(255.0f, v + src[c] * f);
          break;
      }
      d[c] = static_cast<std::uint8_t>(std::lround(v));
    }
    d[3] = 255;
  }

  // The packed colour holds red in its lowest byte, then green, then blue, so 0x0000FF is pure
  // red. Full source alpha leaves the strength to the current mode and weight.
  void rect(int x, int y, int w, int h, std::uint32_t packed) {
    const std::uint8_t c[3] = {static_cast<std::uint8_t>(packed & 0xFF),
                               static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                               static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) put(i, j, c, static_cast<std::uint8_t>(255));
    }
  }

  // A four-vertex fan, split along vertex 1 to 3, colours interpolated in each triangle.
  void quad(const layout::vertex (&v)[4]) {
    // Both triangles start at vertex 0 and share the edge between vertices 0 and 2.
    const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& t : tris) {
      const float x0 = static_cast<float>(v[t[0]].x), y0 = static_cast<float>(v[t[0]].y);
      const float x1 = static_cast<float>(v[t[1]].x), y1 = static_cast<float>(v[t[1]].y);
      const float x2 = static_cast<float>(v[t[2]].x), y2 = static_cast<float>(v[t[2]].y);
      // Twice the signed area of the triangle. Dividing by it makes the weights of inside points
      // positive for either winding order.
      const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
      for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
          // Samples at the pixel's centre, hence the half-pixel offset.
          const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
          // w0, w1 and w2 are the point's barycentric weights: each is 1 at its own corner, 0 on
          // the opposite edge, and together they make 1. A negative weight puts the point outside
          // the triangle.
          const float w0 = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) / area;
          const float w1 = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) / area;
          const float w2 = 1 - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          std::uint8_t c[3];
          for (int k = 0; k < 3; ++k) {
            const auto ch = [&](int corner) {
              return static_cast<float>((v[t[corner]].colour >> (8 * k)) & 0xFF);
            };
            c[k] = static_cast<std::uint8_t>(std::lround(w0 * ch(0) + w1 * ch(1) + w2 * ch(2)));
          }
          put(x, y, c, 255);
        }
      }
    }
  }

  void image(const rgba_image& img, int x, int y) {
    for (int j = 0; j < img.height; ++j) {
      for (int i = 0; i < img.width; ++i) put(x + i, y + j, img.at(i, j), img.alpha(i, j));
    }
  }

  // Draws each character's whole cell at the pen. The sheet has 16 cells to a row, so 'A' (65)
  // sits in column 1, row 4. Proportional text moves the pen by the measured width, which may be
  // less than a cell, so neighbouring cells can overlap; their pixels with zero alpha change no
  // colour.
  void print(const rgba_image& font, const font_layout& layout, std::string_view text, int x, int y,
             bool proportional) {
    int pen = x;
    for (const char ch : text) {
      // Going through unsigned char keeps bytes above 127 from becoming negative indexes where
      // char is signed.
      const auto code = static_cast<unsigned char>(ch);
      if (code < layout.char_count) {
        const int cx = (code % 16) * layout.cell_width;
        const int cy = (code / 16) * layout.cell_height;
        for (int j = 0; j < layout.cell_height; ++j) {
          for (int i = 0; i < layout.cell_width; ++i) {
            put(pen + i, y + j, font.at(cx + i, cy + j), font.alpha(cx + i, cy + j));
          }
        }
      }
      // A code the sheet does not hold draws nothing but still moves the pen, by the space's width
      // in proportional text.
      pen += proportional ? (code < layout.char_count ? layout.widths[code] : layout.widths[' '])
                          : layout.cell_width;
    }
  }
};

}  // namespace

rgba_image preview_screen(const rgba_image& font, const rgba_image* title,
                          const preview_state& state) {
  const font_layout fonts = measure_font(font);
  canvas c;
  // The canvas starts as transparent black. Setting each alpha byte to 255 keeps places that
  // nothing covers opaque in the saved picture.
  for (std::size_t i = 3; i < c.pixels.bytes.size(); i += 4) c.pixels.bytes[i] = 255;
  const auto rect = [&c](const layout::box& b, std::uint32_t colour) {
    c.rect(b.x, b.y, b.w, b.h, colour);
  };
  const auto print = [&](const char* text, int x, int y, bool proportional) {
    c.print(font, fonts, text, x, y, proportional);
  };

  // Drawn before any mode is set, so the canvas's initial opaque mode applies and the gradients
  // replace the black.
  c.quad(layout::upper_quad);
  c.quad(layout::lower_quad);
  c.set_alpha_mode(static_cast<float>(layout::background_alpha));
  if (title != nullptr) c.image(*title, layout::title_x, layout::title_y);
  rect(layout::separator, layout::separator_colour);
  for (const layout::placed_text& l : layout::labels) print(l.text, l.x, l.y, true);

  // Fields: X2 selected and being typed, the others in their normal colours.
  c.set_alpha_mode(0);
  const struct {
    const layout::field& look;
    bool highlighted;
    const char* text;
  } fields[] = {{layout::x1_field, false, "720"},
                {layout::y1_field, false, "576"},
                {layout::x2_field, true, "1777.777778_"},
                {layout::y2_field, false, "1422"}};
  // Draws an outline as a filled box one pixel larger on each side, then covers its inside with
  // black. This needs opaque mode, as adding black would leave the outline colour showing through.
  const auto framed = [&](const layout::box& b, std::uint32_t outline, const char* text) {
    rect({b.x - 1, b.y - 1, b.w + 2, b.h + 2}, outline);
    rect(b, 0);
    print(text, b.x + 1, b.y + 1, false);
  };
  for (const auto& f : fields) {
    framed(f.look.area, f.highlighted ? f.look.highlight : f.look.normal, f.text);
  }
  framed(layout::ratio_box, layout::ratio_outline, "1.250");

  const char* widths[] = {"200", "240", "320", "480",  "640",  "720",
                          "768", "800", "960", "1024", "1280", "1920"};
  const char* heights[] = {"180", "240", "320", "360", "480",  "576",
                           "600", "640", "720", "768", "1024", "1080"};
  const char* aspects[] = {" 5:4", " 4:3", " 3:2", "16:10", "16:9"};
  // Each entries array needs at least as many strings as its list has rows, because the loop below
  // runs up to place.rows.
  const struct {
    const layout::pick_list& place;
    const char* const* entries;
    int hovered;
  } lists[] = {{layout::widths_list, widths, state.hovered_row},
               {layout::heights_list, heights, 0},
               {layout::aspect_list, aspects, 0}};
  for (const auto& l : lists) {
    const layout::box& outline = l.place.outline;
    // Back to opaque for every box, since the list before it left the entry weight set.
    c.set_alpha_mode(0);
    rect(outline, l.place.outline_colour);
    rect({outline.x + 1, outline.y + 1, outline.w - 2, outline.h - 2}, 0);
    c.set_alpha_mode(static_cast<float>(layout::entry_alpha));
    // Rows count from 1 while the entries count from 0, so row 3 prints entries[2]. That is also
    // why a hovered row of 0 matches none.
    for (int i = 1; i <= l.place.rows; ++i) {
      print(l.entries[i - 1], l.place.text_x, layout::row_pitch * i + layout::text_offset, false);
      if (i == l.hovered) {
        // The bar follows the row's text and uses the same entry mode, so it blends over the
        // glyphs.
        rect({l.place.row_x, layout::row_pitch * i + layout::row_offset, l.place.row_w,
              layout::bar_height},
             l.place.hover_colour);
      }
    }
  }

  // This one weight covers the underline, the heading and the instruction lines; the credit line
  // sets its own afterwards.
  const double panel_alpha = state.panel_hovered ? layout::panel_hover_alpha : layout::panel_idle_alpha;
  c.set_alpha_mode(static_cast<float>(panel_alpha));
  rect(layout::underline, layout::underline_colour);
  print(layout::heading.text, layout::heading.x, layout::heading.y, true);
  int y = layout::first_line_y;
  for (const char* line : layout::instruction_lines) {
    print(line, layout::lines_x, y, true);
    y += layout::line_pitch;
  }
  c.set_alpha_mode(static_cast<float>(layout::credit_alpha));
  print(layout::credit.text, layout::credit.x, layout::credit.y, true);
  return c.pixels;
}

// Repeats each font pixel as a square of `zoom` by `zoom`, so a 128 by 64 sheet at 4 becomes 512
// by 256. `zoom` must be at least 1, as it multiplies the size and divides the coordinates.
rgba_image preview_sheet(const rgba_image& font, int zoom) {
  rgba_image out(font.width * zoom, font.height * zoom);
  const font_layout layout = measure_font(font);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const int fx = x / zoom, fy = y / zoom;
      const std::uint8_t* p = font.at(fx, fy);
      // Alternates the ground from cell to cell like a chessboard so that cell borders show. The
      // max with 1 avoids dividing by zero for a picture narrower than 16 pixels, whose cell width
      // is 0.
      const bool odd =
          ((fx / std::max(1, layout.cell_width)) + (fy / std::max(1, layout.cell_height))) % 2 != 0;
      const std::uint8_t ground = odd ? 60 : 40;
      std::uint8_t* q = out.at(x, y);
      for (int k = 0; k < 3; ++k) {
        // Integer blend over the ground: alpha 0 leaves 40 or 60, and alpha 255 gives the font's
        // own colour.
        q[k] = static_cast<std::uint8_t>((p[k] * p[3] + ground * (255 - p[3])) / 255);
      }
      q[3] = 255;
    }
  }
  return out;
}

}  // namespace media_tool
