#include "tools/preview.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "tools/font_rules.h"

namespace media_tool {
namespace {

enum class blend { opaque, translucent, additive };

struct canvas {
  rgba_image pixels{480, 640};
  blend mode = blend::opaque;
  float alpha = 1;

  void set_alpha_mode(float a) {
    mode = a == 0 ? blend::opaque : a < 0 ? blend::translucent : blend::additive;
    alpha = std::min(1.0f, std::fabs(a));
    if (mode == blend::opaque) alpha = 1;
  }

  void put(int x, int y, const std::uint8_t* src, std::uint8_t src_alpha) {
    if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) return;
    std::uint8_t* d = pixels.at(x, y);
    const float f = src_alpha / 255.0f * alpha;
    for (int c = 0; c < 3; ++c) {
      float v = d[c];
      switch (mode) {
        case blend::opaque:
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

  void rect(int x, int y, int w, int h, std::uint32_t packed) {
    const std::uint8_t c[3] = {static_cast<std::uint8_t>(packed & 0xFF),
                               static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                               static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) put(i, j, c, static_cast<std::uint8_t>(255));
    }
  }

  // A four-vertex fan, split along vertex 1 to 3, colours interpolated in each triangle.
  void quad(const int (&xy)[4][2], const std::uint32_t (&packed)[4]) {
    const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& t : tris) {
      const float x0 = static_cast<float>(xy[t[0]][0]), y0 = static_cast<float>(xy[t[0]][1]);
      const float x1 = static_cast<float>(xy[t[1]][0]), y1 = static_cast<float>(xy[t[1]][1]);
      const float x2 = static_cast<float>(xy[t[2]][0]), y2 = static_cast<float>(xy[t[2]][1]);
      const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
      for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
          const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
          const float w0 = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) / area;
          const float w1 = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) / area;
          const float w2 = 1 - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          std::uint8_t c[3];
          for (int k = 0; k < 3; ++k) {
            const auto ch = [&](int v) {
              return static_cast<float>((packed[t[v]] >> (8 * k)) & 0xFF);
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

  void print(const rgba_image& font, const font_layout& layout, std::string_view text, int x, int y,
             bool proportional) {
    int pen = x;
    for (const char ch : text) {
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
      pen += proportional ? (code < layout.char_count ? layout.widths[code] : layout.widths[' '])
                          : layout.cell_width;
    }
  }
};

}  // namespace

rgba_image preview_screen(const rgba_image& font, const rgba_image* title,
                          const preview_state& state) {
  const font_layout layout = measure_font(font);
  canvas c;
  for (std::size_t i = 3; i < c.pixels.bytes.size(); i += 4) c.pixels.bytes[i] = 255;

  c.quad({{0, 0}, {0, 440}, {480, 440}, {480, 0}}, {0x0A001E, 0x1E000A, 0x0A0000, 0x1E0A00});
  c.quad({{0, 441}, {0, 640}, {480, 640}, {480, 441}}, {0x1E000A, 0x0A0000, 0x0A001E, 0x0A0000});
  c.set_alpha_mode(-1);
  if (title != nullptr) c.image(*title, 119, 4);
  c.rect(0, 441, 480, 1, 0x646400);
  const struct {
    const char* text;
    int x, y;
  } labels[] = {{"X1", 30, 323},
                {"Y1", 30, 383},
                {"X2", 180, 323},
                {"Y2", 180, 383},
                {"Ratio Multiplier", 330, 352},
                {"Pick X1", 61, 109},
                {"Pick Y1", 206, 109},
                {"Pick By Aspect", 347, 109}};
  for (const auto& l : labels) c.print(font, layout, l.text, l.x, l.y, true);

  // Fields: X2 selected and being typed, the others in their normal colours.
  c.set_alpha_mode(0);
  const struct {
    int x, y;
    std::uint32_t outline;
    const char* text;
  } fields[] = {{29, 339, 0x008282, "720"},
                {29, 399, 0x646428, "576"},
                {179, 339, 0x32C832, "1777.777778_"},
                {179, 399, 0x007D00, "1422"}};
  for (const auto& f : fields) {
    c.rect(f.x - 1, f.y - 1, 122, 22, f.outline);
    c.rect(f.x, f.y, 120, 20, 0);
    c.print(font, layout, f.text, f.x + 1, f.y + 1, false);
  }
  c.rect(328, 368, 122, 22, 0x1E1E96);
  c.rect(329, 369, 120, 20, 0);
  c.print(font, layout, "1.250", 330, 370, false);

  const char* widths[] = {"200", "240", "320", "480",  "640",  "720",
                          "768", "800", "960", "1024", "1280", "1920"};
  const char* heights[] = {"180", "240", "320", "360", "480",  "576",
                           "600", "640", "720", "768", "1024", "1080"};
  const char* aspects[] = {" 5:4", " 4:3", " 3:2", "16:10", "16:9"};
  const struct {
    int box_x, box_w, rows, text_x;
    std::uint32_t outline, hover;
    const char* const* entries;
    int hovered;
  } lists[] = {{60, 64, 12, 70, 0x008282, 0x32B4B4, widths, state.hovered_row},
               {205, 64, 12, 215, 0x646428, 0x96965A, heights, 0},
               {346, 72, 5, 352, 0x323264, 0x646496, aspects, 0}};
  for (const auto& l : lists) {
    c.set_alpha_mode(0);
    c.rect(l.box_x, 125, l.box_w, l.rows == 12 ? 184 : 78, l.outline);
    c.rect(l.box_x + 1, 126, l.box_w - 2, l.rows == 12 ? 182 : 76, 0);
    c.set_alpha_mode(-0.6f);
    for (int i = 1; i <= l.rows; ++i) {
      c.print(font, layout, l.entries[i - 1], l.text_x, 15 * i + 110, false);
      if (i == l.hovered) c.rect(l.box_x + 1, 15 * i + 111, l.box_w - 2, 17, l.hover);
    }
  }

  c.set_alpha_mode(state.panel_hovered ? 0.4f : 0.1f);
  c.rect(10, 459, 81, 1, 0xEBEBEB);
  const struct {
    const char* text;
    int y;
  } lines[] = {{"INSTRUCTIONS", 445},
               {"ENTER THE SOURCE WIDTH TO X1 AND THE SOURCE HEIGHT TO Y1.", 480},
               {"ALTERNATIVLY CHOOSE FROM THE `PICK` LISTS OF COMMON VALUES.", 500},
               {"ENTER A TARGET VALUE INTO EITHER X2 OR Y2.", 520},
               {"MISSING VALUE IS AUTOMATICALLY CALCULATED.", 540},
               {"RATIO MULTIPLIER IS SHOWN FOR INFORMATION ONLY AND CAN NOT BE EDITED.", 560}};
  for (const auto& l : lines) c.print(font, layout, l.text, 10, l.y, true);
  c.set_alpha_mode(0.7f);
  c.print(font, layout, "WRITTEN BY THE PLURIMETRA AUTHORS, 2026", 150, 600, true);
  return c.pixels;
}

rgba_image preview_sheet(const rgba_image& font, int zoom) {
  rgba_image out(font.width * zoom, font.height * zoom);
  const font_layout layout = measure_font(font);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const int fx = x / zoom, fy = y / zoom;
      const std::uint8_t* p = font.at(fx, fy);
      const bool odd =
          ((fx / std::max(1, layout.cell_width)) + (fy / std::max(1, layout.cell_height))) % 2 != 0;
      const std::uint8_t ground = odd ? 60 : 40;
      std::uint8_t* q = out.at(x, y);
      for (int k = 0; k < 3; ++k) {
        q[k] = static_cast<std::uint8_t>((p[k] * p[3] + ground * (255 - p[3])) / 255);
      }
      q[3] = 255;
    }
  }
  return out;
}

}  // namespace media_tool
