#include "tools/title_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "tools/ft_face.h"

namespace media_tool {
namespace {

constexpr std::u32string_view name = U"Plurimetra";
constexpr std::u32string_view tagline = U"ASPECT RATIO CALCULATOR";
constexpr int scale = 4;  // the name is drawn at four times the size and filtered down

// A float plane at the drawing scale.
struct plane {
  int width = 0;
  int height = 0;
  std::vector<float> v;
  plane(int w, int h) : width(w), height(h), v(static_cast<std::size_t>(w) * h, 0.0f) {}
  float& at(int x, int y) { return v[static_cast<std::size_t>(y) * width + x]; }
  float at(int x, int y) const { return v[static_cast<std::size_t>(y) * width + x]; }
  float get(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : at(x, y);
  }
};

struct rgb {
  float r, g, b;
};

rgb mix(rgb a, rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Ink box of a text laid out from pen 0 on baseline 0, at the face's size.
struct extent {
  double left = 1e9, right = -1e9, top = -1e9, bottom = 1e9;  // top/bottom: above baseline
};

// Lays the text out with the face's advances and kerning plus `tracking` pixels between
// letters, calling `put` for each rendered glyph with its pen position.
template <typename Put>
bool lay_out(const ft_face& face, std::u32string_view text, hinting mode, double tracking,
             Put put) {
  double pen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    glyph_coverage g;
    if (!face.render(text[i], mode, g)) return false;
    put(g, pen);
    pen += g.advance + tracking;
    if (i + 1 < text.size()) pen += face.kerning(text[i], text[i + 1]);
  }
  return true;
}

// False when the face lacks a letter of the text.
bool measure(const ft_face& face, std::u32string_view text, hinting mode, double tracking,
             extent& e) {
  e = extent();
  return lay_out(face, text, mode, tracking, [&](const glyph_coverage& g, double pen) {
    if (g.width == 0 || g.rows == 0) return;
    const double x = std::floor(pen) + g.left;
    e.left = std::min(e.left, x);
    e.right = std::max(e.right, x + g.width);
    e.top = std::max(e.top, static_cast<double>(g.top));
    e.bottom = std::min(e.bottom, static_cast<double>(g.top - g.rows));
  });
}

// Adds the glyphs' coverage into the plane with the baseline at `base_y` and the pen from
// `origin_x`, in whole pixels.
void stamp(const ft_face& face, std::u32string_view text, hinting mode, double tracking,
           int origin_x, int base_y, plane& out) {
  lay_out(face, text, mode, tracking, [&](const glyph_coverage& g, double pen) {
    const int gx = origin_x + static_cast<int>(std::floor(pen)) + g.left;
    const int gy = base_y - g.top;
    for (int y = 0; y < g.rows; ++y) {
      for (int x = 0; x < g.width; ++x) {
        const int px = gx + x;
        const int py = gy + y;
        if (px < 0 || py < 0 || px >= out.width || py >= out.height) continue;
        out.at(px, py) = std::min(1.0f, out.at(px, py) + g.at(x, y) / 255.0f);
      }
    }
  });
}

// Coverage grown by a disc of `radius`: the outline's shape.
plane dilate(const plane& in, float radius) {
  plane out(in.width, in.height);
  const int r = static_cast<int>(std::ceil(radius));
  std::vector<std::array<int, 2>> offsets;
  std::vector<float> weights;
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
      if (d > radius + 0.5f) continue;
      offsets.push_back({dx, dy});
      weights.push_back(std::clamp(radius + 0.5f - d, 0.0f, 1.0f));
    }
  }
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      float best = 0;
      for (std::size_t i = 0; i < offsets.size() && best < 1.0f; ++i) {
        best = std::max(best, in.get(x + offsets[i][0], y + offsets[i][1]) * weights[i]);
      }
      out.at(x, y) = best;
    }
  }
  return out;
}

// Three box passes: close to a Gaussian of the given radius.
plane blur(const plane& in, int radius) {
  plane a = in;
  plane b(in.width, in.height);
  const float norm = 1.0f / static_cast<float>(2 * radius + 1);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        float s = 0;
        for (int k = -radius; k <= radius; ++k) s += a.get(x + k, y);
        b.at(x, y) = s * norm;
      }
    }
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        float s = 0;
        for (int k = -radius; k <= radius; ++k) s += b.get(x, y + k);
        a.at(x, y) = s * norm;
      }
    }
  }
  return a;
}

// Premultiplied colour, painted layer over layer.
struct paint {
  float r = 0, g = 0, b = 0, a = 0;
  void over(rgb colour, float alpha) {
    r = colour.r * alpha + r * (1 - alpha);
    g = colour.g * alpha + g * (1 - alpha);
    b = colour.b * alpha + b * (1 - alpha);
    a = alpha + a * (1 - alpha);
  }
};

// The fill: pale gold at the top of the letters to amber at the baseline.
rgb fill_colour(float t) {
  const rgb top{1.00f, 0.97f, 0.86f};
  const rgb middle{0.98f, 0.80f, 0.42f};
  const rgb bottom{0.90f, 0.52f, 0.22f};
  return t < 0.5f ? mix(top, middle, t * 2) : mix(middle, bottom, (t - 0.5f) * 2);
}

}  // namespace

bool render_title(const std::string& font_dir, rgba_image& out, std::string& why) {
  constexpr int pw = title_picture_width;
  constexpr int ph = title_picture_height;
  constexpr int w = pw * scale;
  constexpr int h = ph * scale;
  constexpr double margin = 8.0;    // keeps outline and glow off the picture's edges
  constexpr double tag_gap = 10.0;  // baseline of the name to the tagline's cap top
  constexpr double tag_size = 9.0;
  constexpr double tag_tracking = 1.6;
  const rgb edge{0.07f, 0.03f, 0.12f};
  const rgb glow{1.00f, 0.62f, 0.22f};
  const rgb tag_colour{0.80f, 0.78f, 0.95f};

  // The name, sized so that its ink spans the width less the margins.
  const std::string bold = font_dir + "/DejaVuSans-Bold.ttf";
  ft_face face;
  const double trial = 40.0 * scale;
  if (!face.open(bold, trial, why)) return false;
  extent e;
  if (!measure(face, name, hinting::none, 0, e) || !(e.right > e.left)) {
    why = "bold face cannot set the name";
    return false;
  }
  if (!face.open(bold, trial * (w - 2 * margin * scale) / (e.right - e.left), why)) return false;
  measure(face, name, hinting::none, 0, e);

  ft_face tag_face;
  extent te;
  if (!tag_face.open(font_dir + "/DejaVuSans.ttf", tag_size, why)) return false;
  if (!measure(tag_face, tagline, hinting::light, tag_tracking, te) || !(te.right > te.left)) {
    why = "face cannot set the tagline";
    return false;
  }

  // Name and tagline stand as one block in the middle of the picture.
  const double name_height = e.top / scale;
  const double block = name_height + tag_gap + te.top;
  const double block_top = std::round((ph - block) / 2);
  const int base_y = static_cast<int>(std::lround((block_top + name_height) * scale));
  const int origin_x = static_cast<int>(std::lround((w - (e.right - e.left)) / 2.0 - e.left));
  const float cap_top = static_cast<float>(base_y - e.top);
  const float cap_bottom = static_cast<float>(base_y);

  plane letters(w, h);
  stamp(face, name, hinting::none, 0, origin_x, base_y, letters);
  const plane outline = dilate(letters, 1.5f * scale);
  const plane halo = blur(outline, 2 * scale);
  plane drop(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) drop.at(x, y) = outline.get(x - 1 * scale, y - 2 * scale);
  }
  const plane shadow = blur(drop, 1 * scale);

  std::vector<paint> big(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const float t =
        std::clamp((static_cast<float>(y) - cap_top) / (cap_bottom - cap_top), 0.0f, 1.0f);
    const rgb colour = fill_colour(t);
    for (int x = 0; x < w; ++x) {
      paint& p = big[static_cast<std::size_t>(y) * w + x];
      p.over(glow, halo.at(x, y) * 0.30f);
      p.over({0, 0, 0}, shadow.at(x, y) * 0.80f);
      p.over(edge, outline.at(x, y));
      p.over(colour, letters.at(x, y));
    }
  }

  // Filtered down to the picture's size.
  std::vector<paint> small(static_cast<std::size_t>(pw) * ph);
  constexpr float norm = 1.0f / (scale * scale);
  for (int y = 0; y < ph; ++y) {
    for (int x = 0; x < pw; ++x) {
      paint s;
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          const paint& p = big[static_cast<std::size_t>(y * scale + dy) * w + x * scale + dx];
          s.r += p.r * norm;
          s.g += p.g * norm;
          s.b += p.b * norm;
          s.a += p.a * norm;
        }
      }
      small[static_cast<std::size_t>(y) * pw + x] = s;
    }
  }

  // The tagline at its own size, hinted for crisp small letters, between two fine rules that
  // run out to the ends of the name and fade away from the tagline.
  plane tag(pw, ph);
  const int tag_x = static_cast<int>(std::lround((pw - (te.right - te.left)) / 2.0 - te.left));
  const int tag_base = static_cast<int>(std::lround(block_top + name_height + tag_gap + te.top));
  stamp(tag_face, tagline, hinting::light, tag_tracking, tag_x, tag_base, tag);
  const int rule_y = tag_base - static_cast<int>(std::lround(te.top / 2));
  const double name_left = (origin_x + e.left) / scale;
  const double name_right = (origin_x + e.right) / scale;
  const double tag_left = tag_x + te.left - 6;
  const double tag_right = tag_x + te.right + 6;
  for (int x = 0; x < pw && rule_y >= 0 && rule_y < ph; ++x) {
    const double cx = x + 0.5;
    double fade = 0;
    if (cx >= name_left && cx <= tag_left) fade = (cx - name_left) / (tag_left - name_left);
    if (cx >= tag_right && cx <= name_right) fade = (name_right - cx) / (name_right - tag_right);
    tag.at(x, rule_y) = std::max(tag.at(x, rule_y), static_cast<float>(fade * 0.8));
  }
  for (int y = 0; y < ph; ++y) {
    for (int x = 0; x < pw; ++x)
      small[static_cast<std::size_t>(y) * pw + x].over(tag_colour, tag.at(x, y) * 0.9f);
  }

  rgba_image picture(pw, ph);
  const auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  for (int y = 0; y < ph; ++y) {
    for (int x = 0; x < pw; ++x) {
      const paint& p = small[static_cast<std::size_t>(y) * pw + x];
      std::uint8_t* q = picture.at(x, y);
      q[3] = byte(p.a);
      if (q[3] == 0) continue;
      // Straight alpha, as the program blends it.
      q[0] = byte(p.r / p.a);
      q[1] = byte(p.g / p.a);
      q[2] = byte(p.b / p.a);
    }
  }
  out = std::move(picture);
  return true;
}

}  // namespace media_tool
