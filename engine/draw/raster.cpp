#include "engine/draw/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/draw/blend.h"

namespace engine {

// Every glyph's visible pixels as runs along its cell's rows, so that printing touches only the
// pixels that show. Built once per font, from the image it was built from.
struct glyph_runs {
  struct run {
    int dy;           // row within the cell
    int dx;           // first column within the cell
    int len;          // pixels, each of alpha above 0
    std::size_t src;  // index of its first pixel in the image
    std::size_t at;   // index of its first pixel among the pixels of all runs, in order
  };
  const std::uint32_t* pixels = nullptr;  // the font fields the runs were built from
  int width = 0, height = 0, cell_width = 0, cell_height = 0, char_count = 0;
  std::vector<run> runs;
  std::array<std::size_t, 257> first{};  // code c's runs are runs[first[c]] to runs[first[c + 1]]
  std::size_t pixel_count = 0;           // of all runs together

  // What each run pixel adds when printed additively at one drawing alpha: additive text is
  // printed at a handful of alphas, over and over. A few alphas are kept, replaced in turn.
  struct additive_pixels {
    std::uint32_t alpha8 = 256;  // none yet
    std::vector<std::uint32_t> add;
  };
  mutable std::array<additive_pixels, 4> additive;
  mutable std::size_t replace_next = 0;

  bool built_from(const bitmap_font& f) const {
    return pixels == f.image.pixels.data() && width == f.image.width && height == f.image.height &&
           cell_width == f.cell_width && cell_height == f.cell_height && char_count == f.char_count;
  }
};

namespace {

using i64 = std::int64_t;

i64 clamp_px(i64 v) { return std::clamp(v, -whole_pixel_limit, whole_pixel_limit); }

// start + length (length > 0) without overflow.
i64 saturating_end(i64 start, i64 length) {
  return start > std::numeric_limits<i64>::max() - length ? std::numeric_limits<i64>::max()
                                                          : start + length;
}

bool image_ok(const image_rgba& im) {
  return im.width > 0 && im.height > 0 &&
         im.pixels.size() >=
             static_cast<std::size_t>(im.width) * static_cast<std::size_t>(im.height);
}

bool frame_ok(const framebuffer& fb) {
  return fb.width > 0 && fb.height > 0 &&
         fb.pixels.size() >=
             static_cast<std::size_t>(fb.width) * static_cast<std::size_t>(fb.height);
}

std::uint32_t* row_at(framebuffer& fb, i64 x, i64 y) {
  return fb.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fb.width) +
         static_cast<std::size_t>(x);
}

// Effective alpha of source alpha s at drawing alpha a8, for every pair: built once, so that no
// call pays for it.
const std::array<std::uint8_t, 256>& effective_alphas(std::uint32_t a8) {
  static const auto tables = [] {
    std::array<std::array<std::uint8_t, 256>, 256> t{};
    for (std::uint32_t a = 0; a < 256; ++a)
      for (std::uint32_t s = 0; s < 256; ++s) t[a][s] = static_cast<std::uint8_t>(div255(s * a));
    return t;
  }();
  return tables[a8 & 0xFFu];
}

template <blend_mode M>
using mode_tag = std::integral_constant<blend_mode, M>;

// Runs f with the mode as a compile-time constant, so that the per-pixel loops carry no mode
// branch.
template <class F>
void with_mode(blend_mode m, F&& f) {
  switch (m) {
    case blend_mode::opaque:
      f(mode_tag<blend_mode::opaque>{});
      break;
    case blend_mode::translucent:
      f(mode_tag<blend_mode::translucent>{});
      break;
    case blend_mode::additive:
      f(mode_tag<blend_mode::additive>{});
      break;
  }
}

// One pixel of colour rgb at effective alpha a. Alpha 0 leaves the pixel as it is in every mode
// (in the opaque mode that is the alpha test).
template <blend_mode M>
inline void put(std::uint32_t& d, std::uint32_t rgb, std::uint32_t a) {
  if (a == 0) return;
  if constexpr (M == blend_mode::opaque) {
    d = rgb;
  } else if constexpr (M == blend_mode::translucent) {
    d = a == 255 ? rgb : blend_translucent(d, rgb, a);
  } else {
    d = add_saturate(d, scale_pixel(rgb, a));
  }
}

// Four pixels at a time where a span is long enough: fills and constant blends are most of what a
// frame draws.
using u32x4 = std::uint32_t __attribute__((vector_size(16)));
using u8x16 = std::uint8_t __attribute__((vector_size(16)));

inline u32x4 splat(std::uint32_t v) { return u32x4{v, v, v, v}; }
inline u32x4 load4(const std::uint32_t* p) {
  u32x4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store4(std::uint32_t* p, u32x4 v) { std::memcpy(p, &v, sizeof v); }

// The same rounding as div255 and div255_lanes, lane by lane.
inline u32x4 div255_x4(u32x4 x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}
inline u32x4 div255_lanes_x4(u32x4 x) {
  x += 0x00800080u;
  x += (x >> 8) & 0x00FF00FFu;
  return (x >> 8) & 0x00FF00FFu;
}

template <blend_mode M>
void fill_span_flat(std::uint32_t* d, i64 n, std::uint32_t rgb, std::uint32_t a) {
  if (a == 0 || n <= 0) return;
  i64 i = 0;
  if constexpr (M == blend_mode::opaque) {
    const u32x4 v = splat(rgb);
    for (; i + 4 <= n; i += 4) store4(d + i, v);
    for (; i < n; ++i) d[i] = rgb;
  } else if constexpr (M == blend_mode::additive) {
    const std::uint32_t add = scale_pixel(rgb, a);
    if (add == 0) return;
    u8x16 add16;
    const u32x4 add4 = splat(add);
    std::memcpy(&add16, &add4, sizeof add16);
    for (; i + 4 <= n; i += 4) {
      u8x16 v;
      std::memcpy(&v, d + i, sizeof v);
      const u8x16 sum = v + add16;
      const u8x16 out = sum | reinterpret_cast<u8x16>(sum < v);  // a wrapped byte saturates
      std::memcpy(d + i, &out, sizeof out);
    }
    for (; i < n; ++i) d[i] = add_saturate(d[i], add);
  } else {
    if (a == 255) {
      fill_span_flat<blend_mode::opaque>(d, n, rgb, a);
      return;
    }
    const u32x4 src_rb = splat((rgb & 0xFF00FFu) * a), src_g = splat(((rgb >> 8) & 0xFFu) * a);
    const u32x4 ia = splat(255 - a);
    for (; i + 4 <= n; i += 4) {
      const u32x4 v = load4(d + i);
      const u32x4 rb = div255_lanes_x4(src_rb + (v & 0xFF00FFu) * ia);
      const u32x4 g = div255_x4(src_g + ((v >> 8) & 0xFFu) * ia);
      store4(d + i, rb | (g << 8));
    }
    for (; i < n; ++i) d[i] = blend_translucent(d[i], rgb, a);
  }
}

using u8x8 = std::uint8_t __attribute__((vector_size(8)));
using u8x4 = std::uint8_t __attribute__((vector_size(4)));
using u16x8 = std::uint16_t __attribute__((vector_size(16)));

// d += add byte by byte, saturating at 255, over sizeof(V) / 4 pixels: add_saturate's result.
template <class V>
inline void add_saturate_bytes(std::uint32_t* d, const std::uint32_t* add) {
  V v, a;
  std::memcpy(&v, d, sizeof v);
  std::memcpy(&a, add, sizeof a);
  const V sum = v + a;
  const V out = sum | reinterpret_cast<V>(sum < v);  // a wrapped byte saturates
  std::memcpy(d, &out, sizeof out);
}

// Two pixels at once, channels as 16-bit lanes, each pixel at its own effective alpha; the same
// arithmetic as blend_translucent and add_saturate, and alpha 0 leaves a pixel as it is.
template <blend_mode M>
inline void blend_two(std::uint32_t* d, const std::uint32_t* s, std::uint16_t a0,
                      std::uint16_t a1) {
  u8x8 sb, db;
  std::memcpy(&sb, s, sizeof sb);
  std::memcpy(&db, d, sizeof db);
  const u16x8 sv = __builtin_convertvector(sb, u16x8), dv = __builtin_convertvector(db, u16x8);
  const u16x8 av = {a0, a0, a0, a0, a1, a1, a1, a1};
  u16x8 out;
  if constexpr (M == blend_mode::translucent) {
    out = sv * av + dv * (255 - av) + 128;
    out = (out + (out >> 8)) >> 8;
  } else {
    u16x8 add = sv * av + 128;
    add = (add + (add >> 8)) >> 8;
    out = dv + add;
    const u16x8 over = reinterpret_cast<u16x8>(out > 255);
    out = (out & ~over) | (over & 255);
  }
  const u8x8 ob = __builtin_convertvector(out, u8x8);
  std::uint32_t px[2];
  std::memcpy(px, &ob, sizeof px);
  d[0] = px[0] & 0xFFFFFFu;  // the framebuffer keeps its top byte 0
  d[1] = px[1] & 0xFFFFFFu;
}

// Source region [sx0, sx1) x [sy0, sy1) of the image, already cut to the image and to the frame,
// drawn at offset (dx, dy).
template <blend_mode M>
void blit_rows(framebuffer& fb, const image_rgba& im, i64 sx0, i64 sy0, i64 sx1, i64 sy1, i64 dx,
               i64 dy, const std::array<std::uint8_t, 256>& alpha_of) {
  const i64 n = sx1 - sx0;
  for (i64 sy = sy0; sy < sy1; ++sy) {
    const std::uint32_t* s = im.pixels.data() +
                             static_cast<std::size_t>(sy) * static_cast<std::size_t>(im.width) +
                             static_cast<std::size_t>(sx0);
    std::uint32_t* d = row_at(fb, sx0 + dx, sy + dy);
    for (i64 i = 0; i < n; ++i) {
      const std::uint32_t p = s[i];
      if constexpr (M == blend_mode::opaque) {
        put<M>(d[i], p & 0xFFFFFFu, p >> 24);
      } else {
        put<M>(d[i], p & 0xFFFFFFu, alpha_of[p >> 24]);
      }
    }
  }
}

// Preconditions: image_ok(im), frame_ok(fb).
void blit_clipped(framebuffer& fb, const image_rgba& im, i64 sx, i64 sy, i64 w, i64 h, i64 x, i64 y,
                  blend_mode mode, const std::array<std::uint8_t, 256>& alpha_of) {
  i64 sx0 = sx, sy0 = sy, sx1 = sx + w, sy1 = sy + h;
  const i64 dx = x - sx, dy = y - sy;  // frame position = source position + (dx, dy)
  sx0 = std::max({sx0, i64{0}, -dx});
  sy0 = std::max({sy0, i64{0}, -dy});
  sx1 = std::min({sx1, i64{im.width}, fb.width - dx});
  sy1 = std::min({sy1, i64{im.height}, fb.height - dy});
  if (sx0 >= sx1 || sy0 >= sy1) return;
  with_mode(mode, [&](auto tag) {
    blit_rows<decltype(tag)::value>(fb, im, sx0, sy0, sx1, sy1, dx, dy, alpha_of);
  });
}

// Runs of one cell, cut to the image (a cell may reach past a hand-made image's edge).
void add_cell_runs(glyph_runs& g, const image_rgba& im, int code) {
  const i64 cx = i64{code % 16} * g.cell_width, cy = i64{code / 16} * g.cell_height;
  const i64 cols = std::min<i64>(g.cell_width, im.width - cx);
  const i64 rows = std::min<i64>(g.cell_height, im.height - cy);
  for (i64 dy = 0; dy < rows; ++dy) {
    const std::uint32_t* row =
        im.pixels.data() + static_cast<std::size_t>(cy + dy) * static_cast<std::size_t>(im.width) +
        static_cast<std::size_t>(cx);
    for (i64 dx = 0; dx < cols;) {
      if ((row[dx] >> 24) == 0) {
        ++dx;
        continue;
      }
      const i64 start = dx;
      while (dx < cols && (row[dx] >> 24) != 0) ++dx;
      g.runs.push_back({static_cast<int>(dy), static_cast<int>(start), static_cast<int>(dx - start),
                        static_cast<std::size_t>(row + start - im.pixels.data()), g.pixel_count});
      g.pixel_count += static_cast<std::size_t>(dx - start);
    }
  }
}

// Precondition: image_ok(font.image), cell sizes above 0.
const glyph_runs& runs_of(const bitmap_font& font) {
  if (font.runs && font.runs->built_from(font)) return *font.runs;
  auto g = std::make_shared<glyph_runs>();
  g->pixels = font.image.pixels.data();
  g->width = font.image.width;
  g->height = font.image.height;
  g->cell_width = font.cell_width;
  g->cell_height = font.cell_height;
  g->char_count = font.char_count;
  const int codes = std::clamp(font.char_count, 0, 256);
  for (int code = 0; code < 256; ++code) {
    g->first[code] = g->runs.size();
    if (code < codes) add_cell_runs(*g, font.image, code);
  }
  g->first[256] = g->runs.size();
  font.runs = g;
  return *g;
}

// Fonts with more visible pixels than this print additively straight from the image, so that a
// huge font image cannot make the kept additive pixels huge too.
constexpr std::size_t max_additive_pixels = std::size_t{1} << 18;

// The run pixels' additive contributions at drawing alpha a8, built on first use; null for a font
// past max_additive_pixels. Precondition: g was built from im.
const std::uint32_t* additive_pixels_of(const glyph_runs& g, const image_rgba& im, std::uint32_t a8,
                                        const std::array<std::uint8_t, 256>& alpha_of) {
  if (g.pixel_count > max_additive_pixels) return nullptr;
  for (const glyph_runs::additive_pixels& e : g.additive) {
    if (e.alpha8 == a8) return e.add.data();
  }
  glyph_runs::additive_pixels& e = g.additive[g.replace_next];
  g.replace_next = (g.replace_next + 1) % g.additive.size();
  e.alpha8 = a8;
  e.add.resize(g.pixel_count);
  for (const glyph_runs::run& r : g.runs) {
    for (int i = 0; i < r.len; ++i) {
      const std::uint32_t p = im.pixels[r.src + static_cast<std::size_t>(i)];
      e.add[r.at + static_cast<std::size_t>(i)] = scale_pixel(p & 0xFFFFFFu, alpha_of[p >> 24]);
    }
  }
  return e.add.data();
}

// s: the font's pixels, or with Added what each pixel adds (additive printing only).
template <blend_mode M, bool Added>
inline void draw_run(std::uint32_t* d, const std::uint32_t* s, i64 n,
                     const std::array<std::uint8_t, 256>& alpha_of) {
  if constexpr (M == blend_mode::opaque) {
    for (i64 i = 0; i < n; ++i)
      d[i] = s[i] & 0xFFFFFFu;  // every pixel of a run passes the alpha test
  } else if constexpr (Added) {
    // Glyph runs are mostly short: four, two and one pixel at a time, all as saturating byte adds.
    i64 i = 0;
    for (; i + 4 <= n; i += 4) add_saturate_bytes<u8x16>(d + i, s + i);
    if (i + 2 <= n) {
      add_saturate_bytes<u8x8>(d + i, s + i);
      i += 2;
    }
    if (i < n) add_saturate_bytes<u8x4>(d + i, s + i);
  } else {
    i64 i = 0;
    for (; i + 2 <= n; i += 2)
      blend_two<M>(d + i, s + i, alpha_of[s[i] >> 24], alpha_of[s[i + 1] >> 24]);
    if (i < n) put<M>(d[i], s[i] & 0xFFFFFFu, alpha_of[s[i] >> 24]);
  }
}

// src: the font image's pixels, or with Added the runs' additive pixels.
template <blend_mode M, bool Added>
void draw_glyph_runs(framebuffer& fb, const std::uint32_t* src, const glyph_runs& g, int code,
                     i64 x, i64 y, const std::array<std::uint8_t, 256>& alpha_of) {
  const auto offset = [](const glyph_runs::run& r) { return Added ? r.at : r.src; };
  const std::size_t begin = g.first[code], end = g.first[code + 1];
  if (x >= 0 && y >= 0 && x + g.cell_width <= fb.width && y + g.cell_height <= fb.height) {
    // The whole cell is on the frame: no run needs cutting.
    std::uint32_t* origin = row_at(fb, x, y);
    const auto stride = static_cast<std::size_t>(fb.width);
    for (std::size_t k = begin; k < end; ++k) {
      const glyph_runs::run& r = g.runs[k];
      draw_run<M, Added>(
          origin + static_cast<std::size_t>(r.dy) * stride + static_cast<std::size_t>(r.dx),
          src + offset(r), r.len, alpha_of);
    }
    return;
  }
  for (std::size_t k = begin; k < end; ++k) {
    const glyph_runs::run& r = g.runs[k];
    const i64 fy = y + r.dy;
    if (fy < 0 || fy >= fb.height) continue;
    const i64 fx = x + r.dx;
    const i64 skip = fx < 0 ? -fx : 0;
    const i64 n = std::min(fx + r.len, i64{fb.width}) - (fx + skip);
    if (n <= 0) continue;
    draw_run<M, Added>(row_at(fb, fx + skip, fy), src + offset(r) + static_cast<std::size_t>(skip),
                       n, alpha_of);
  }
}

constexpr int subpixel_bits = 8;
constexpr i64 subpixel_one = i64{1} << subpixel_bits;
constexpr i64 subpixel_half = subpixel_one / 2;

i64 floor_div(i64 a, i64 b) {  // b > 0
  i64 q = a / b;
  if (a % b < 0) --q;
  return q;
}
i64 ceil_div(i64 a, i64 b) {  // b > 0
  i64 q = a / b;
  if (a % b > 0) ++q;
  return q;
}

struct fx_vertex {
  i64 x = 0;
  i64 y = 0;
  std::uint32_t argb = 0;
};

bool snap(const poly_vertex& v, fx_vertex& out) {
  if (std::isnan(v.x) || std::isnan(v.y)) return false;
  const double x = std::clamp(v.x, -max_vertex_coordinate, max_vertex_coordinate);
  const double y = std::clamp(v.y, -max_vertex_coordinate, max_vertex_coordinate);
  out.x = std::llround(x * static_cast<double>(subpixel_one));
  out.y = std::llround(y * static_cast<double>(subpixel_one));
  out.argb = v.argb;
  return true;
}

// The edge function of a -> b: positive inside a triangle of positive area, zero on the edge.
// Values are in 1/65536 of a square pixel; with coordinates within +-2^24 subpixels they stay
// below 2^52.
struct edge {
  i64 ax, ay, dx, dy;
  i64 bias;    // 0 on a top or left edge (centres on it are inside), -1 otherwise
  i64 step_x;  // change per pixel to the right

  edge(const fx_vertex& a, const fx_vertex& b)
      : ax(a.x),
        ay(a.y),
        dx(b.x - a.x),
        dy(b.y - a.y),
        bias(dy < 0 || (dy == 0 && dx > 0) ? 0 : -1),
        step_x(-dy * subpixel_one) {}
  i64 at(i64 px, i64 py) const { return dx * (py - ay) - dy * (px - ax); }
};

// Exact round-to-nearest of num / den stepped along a span without dividing per pixel:
// q = floor(num / den), r the remainder, advanced by (qs, rs) per pixel.
struct exact_stepper {
  i64 q = 0, r = 0, qs = 0, rs = 0, den = 1;
  exact_stepper() = default;
  exact_stepper(i64 num, i64 step, i64 d) : den(d) {
    q = floor_div(num, d);
    r = num - q * d;
    qs = floor_div(step, d);
    rs = step - qs * d;
  }
  void next() {
    q += qs;
    r += rs;
    if (r >= den) {
      r -= den;
      ++q;
    }
  }
};

template <blend_mode M>
void fill_triangle_rows(framebuffer& fb, const fx_vertex (&v)[3], i64 area, i64 px_lo, i64 px_hi,
                        i64 py_lo, i64 py_hi) {
  const edge e[3] = {edge(v[1], v[2]), edge(v[2], v[0]), edge(v[0], v[1])};  // e[i]: weight of v[i]
  const bool flat = v[0].argb == v[1].argb && v[1].argb == v[2].argb;
  const i64 den = 2 * area;
  for (i64 py = py_lo; py <= py_hi; ++py) {
    const i64 cy = py * subpixel_one + subpixel_half;
    const i64 cx = px_lo * subpixel_one + subpixel_half;
    i64 w[3];
    i64 k_lo = 0, k_hi = px_hi - px_lo;
    for (int i = 0; i < 3; ++i) {
      w[i] = e[i].at(cx, cy);
      const i64 wb = w[i] + e[i].bias;
      const i64 s = e[i].step_x;
      if (s > 0) {
        k_lo = std::max(k_lo, ceil_div(-wb, s));
      } else if (s < 0) {
        k_hi = std::min(k_hi, floor_div(wb, -s));
      } else if (wb < 0) {
        k_hi = -1;
      }
    }
    if (k_lo > k_hi) continue;
    std::uint32_t* d = row_at(fb, px_lo + k_lo, py);
    const i64 n = k_hi - k_lo + 1;
    if (flat) {
      fill_span_flat<M>(d, n, v[0].argb & 0xFFFFFFu, v[0].argb >> 24);
      continue;
    }
    // Each channel is sum(c_i * w_i) / area at the centre, rounded: floor((2N + area) / (2 area)).
    exact_stepper ch[4];
    for (int c = 0; c < 4; ++c) {
      const int shift = 24 - 8 * c;
      i64 num = 0, step = 0;
      for (int i = 0; i < 3; ++i) {
        const i64 value = (v[i].argb >> shift) & 0xFFu;
        num += value * (w[i] + e[i].step_x * k_lo);
        step += value * e[i].step_x;
      }
      ch[c] = exact_stepper(2 * num + area, 2 * step, den);
    }
    for (i64 i = 0; i < n; ++i) {
      const auto a = static_cast<std::uint32_t>(ch[0].q);
      const auto rgb = static_cast<std::uint32_t>((ch[1].q << 16) | (ch[2].q << 8) | ch[3].q);
      put<M>(d[i], rgb, a);
      for (auto& s : ch) s.next();
    }
  }
}

}  // namespace

blend_op blend_from(const drawing_state& state) {
  blend_op op;
  op.mode = state.mode;
  if (state.mode == blend_mode::opaque) return op;
  const double a = state.alpha > 0 ? std::min(static_cast<double>(state.alpha), 1.0) : 0.0;
  op.alpha8 = static_cast<std::uint32_t>(std::lround(a * 255.0));
  return op;
}

std::optional<std::int64_t> whole_pixel(double v) {
  if (std::isnan(v)) return std::nullopt;
  const double lim = static_cast<double>(whole_pixel_limit);
  return static_cast<std::int64_t>(std::clamp(v, -lim, lim));
}

std::optional<std::int64_t> whole_pixel_ceil(double v) {
  if (std::isnan(v)) return std::nullopt;
  const double lim = static_cast<double>(whole_pixel_limit);
  return static_cast<std::int64_t>(std::ceil(std::clamp(v, -lim, lim)));
}

std::uint32_t pixel_from_number(double colour) {
  if (std::isnan(colour)) return 0;
  const double whole = std::clamp(colour, -0x1p62, 0x1p62);
  const auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(whole));
  return pixel_from_packed(static_cast<std::uint32_t>(bits & 0xFFFFFFu));
}

void fill_rect(framebuffer& fb, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
               std::uint32_t pixel, blend_op blend) {
  if (w <= 0 || h <= 0 || !frame_ok(fb)) return;
  const i64 x0 = std::max(x, i64{0}), y0 = std::max(y, i64{0});
  const i64 x1 = std::min(saturating_end(x, w), i64{fb.width});
  const i64 y1 = std::min(saturating_end(y, h), i64{fb.height});
  if (x0 >= x1 || y0 >= y1) return;
  const std::uint32_t rgb = pixel & 0xFFFFFFu;
  const std::uint32_t a = blend.mode == blend_mode::opaque ? 255 : std::min(blend.alpha8, 255u);
  with_mode(blend.mode, [&](auto tag) {
    for (i64 yy = y0; yy < y1; ++yy)
      fill_span_flat<decltype(tag)::value>(row_at(fb, x0, yy), x1 - x0, rgb, a);
  });
}

void blit_region(framebuffer& fb, const image_rgba& image, int sx, int sy, int w, int h,
                 std::int64_t x, std::int64_t y, blend_op blend) {
  if (w <= 0 || h <= 0 || !image_ok(image) || !frame_ok(fb)) return;
  const std::uint32_t a8 = blend.mode == blend_mode::opaque ? 255 : std::min(blend.alpha8, 255u);
  if (a8 == 0) return;
  blit_clipped(fb, image, sx, sy, w, h, clamp_px(x), clamp_px(y), blend.mode, effective_alphas(a8));
}

void blit_image(framebuffer& fb, const image_rgba& image, std::int64_t x, std::int64_t y,
                blend_op blend) {
  blit_region(fb, image, 0, 0, image.width, image.height, x, y, blend);
}

void draw_text_with(framebuffer& fb, const bitmap_font& font, std::string_view text, std::int64_t x,
                    std::int64_t y, bool proportional, blend_op blend) {
  const int cw = font.cell_width, ch = font.cell_height;
  if (cw <= 0 || ch <= 0 || !image_ok(font.image) || !frame_ok(fb)) return;
  x = clamp_px(x);
  y = clamp_px(y);
  if (y >= fb.height || y + ch <= 0) return;
  const std::uint32_t a8 = blend.mode == blend_mode::opaque ? 255 : std::min(blend.alpha8, 255u);
  if (a8 == 0) return;
  const auto& alpha_of = effective_alphas(a8);
  const glyph_runs& g = runs_of(font);
  const std::uint32_t* added = blend.mode == blend_mode::additive
                                   ? additive_pixels_of(g, font.image, a8, alpha_of)
                                   : nullptr;
  const std::uint32_t* src = added != nullptr ? added : font.image.pixels.data();
  with_mode(blend.mode, [&](auto tag) {
    // The pen only moves right, so the text ends where it leaves the frame.
    i64 pen = x;
    for (const char byte : text) {
      if (pen >= fb.width) break;
      const auto code = static_cast<unsigned char>(byte);
      if (code < font.char_count && pen + cw > 0) {
        constexpr blend_mode mode = decltype(tag)::value;
        if constexpr (mode == blend_mode::additive) {
          if (added != nullptr) {
            draw_glyph_runs<mode, true>(fb, src, g, code, pen, y, alpha_of);
          } else {
            draw_glyph_runs<mode, false>(fb, src, g, code, pen, y, alpha_of);
          }
        } else {
          draw_glyph_runs<mode, false>(fb, src, g, code, pen, y, alpha_of);
        }
      }
      pen += proportional ? font.widths[code] : cw;
    }
  });
}

void fill_triangle(framebuffer& fb, const poly_vertex& a, const poly_vertex& b,
                   const poly_vertex& c, blend_mode mode) {
  if (!frame_ok(fb)) return;
  fx_vertex v[3];
  if (!snap(a, v[0]) || !snap(b, v[1]) || !snap(c, v[2])) return;
  i64 area = edge(v[0], v[1]).at(v[2].x, v[2].y);
  if (area == 0) return;
  if (area < 0) {
    std::swap(v[1], v[2]);
    area = -area;
  }
  const i64 min_x = std::min({v[0].x, v[1].x, v[2].x}), max_x = std::max({v[0].x, v[1].x, v[2].x});
  const i64 min_y = std::min({v[0].y, v[1].y, v[2].y}), max_y = std::max({v[0].y, v[1].y, v[2].y});
  // Pixels whose centres lie within the bounding box, cut to the frame.
  const i64 px_lo = std::max(ceil_div(min_x - subpixel_half, subpixel_one), i64{0});
  const i64 px_hi = std::min(floor_div(max_x - subpixel_half, subpixel_one), i64{fb.width} - 1);
  const i64 py_lo = std::max(ceil_div(min_y - subpixel_half, subpixel_one), i64{0});
  const i64 py_hi = std::min(floor_div(max_y - subpixel_half, subpixel_one), i64{fb.height} - 1);
  if (px_lo > px_hi || py_lo > py_hi) return;
  with_mode(mode, [&](auto tag) {
    fill_triangle_rows<decltype(tag)::value>(fb, v, area, px_lo, px_hi, py_lo, py_hi);
  });
}

void draw_triangles(framebuffer& fb, const poly_vertex* vertices, std::size_t count, int mode,
                    blend_mode blend) {
  if (vertices == nullptr) return;
  count = std::min(count, max_polygon_vertices);
  const poly_vertex* v = vertices;
  switch (mode) {
    case 0:
      for (std::size_t i = 1; i + 1 < count; ++i) fill_triangle(fb, v[0], v[i], v[i + 1], blend);
      break;
    case 1:
      for (std::size_t i = 0; i + 2 < count; i += 3)
        fill_triangle(fb, v[i], v[i + 1], v[i + 2], blend);
      break;
    case 2:
      for (std::size_t i = 0; i + 2 < count; ++i)
        fill_triangle(fb, v[i], v[i + 1], v[i + 2], blend);
      break;
    default:
      break;
  }
}

}  // namespace engine
