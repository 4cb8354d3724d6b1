// Printing with a bitmap font, glyph run by glyph run.
#include "engine/draw/glyphs.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "engine/draw/span_kernels.h"

namespace engine {

namespace {

using namespace kernels;

using u8x4 = std::uint8_t __attribute__((vector_size(4)));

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

// Fonts with more visible pixels than this print additively straight from the image, so that a
// huge font image cannot make the kept additive pixels huge too.
constexpr std::size_t max_additive_pixels = std::size_t{1} << 18;

// The run pixels' additive contributions at drawing alpha a8, made on first use; null for a font
// past max_additive_pixels. Precondition: the font's runs were cut for its image.
const std::uint32_t* additive_pixels_of(const bitmap_font& font, std::uint32_t a8,
                                        const std::array<std::uint8_t, 256>& alpha_of) {
  const glyph_runs& g = font.runs;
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
      const std::uint32_t p = font.image.pixels[r.src + static_cast<std::size_t>(i)];
      e.add[r.at + static_cast<std::size_t>(i)] = scale_pixel(p & 0xFFFFFFu, alpha_of[p >> 24]);
    }
  }
  return e.add.data();
}

// One run's pixels: s the font image's, or with Added what each pixel adds (additive printing).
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

// The glyph of code with its cell's top-left corner at (x, y), cut to the frame. src: the font
// image's pixels, or with Added the runs' additive pixels.
template <blend_mode M, bool Added>
void draw_glyph(framebuffer& fb, const glyph_runs& g, const std::uint32_t* src, int code, i64 x,
                i64 y, const std::array<std::uint8_t, 256>& alpha_of) {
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

}  // namespace

void draw_text_with(framebuffer& fb, const bitmap_font& font, std::string_view text, std::int64_t x,
                    std::int64_t y, bool proportional, blend_op blend) {
  const int cw = font.cell_width, ch = font.cell_height;
  if (cw <= 0 || ch <= 0 || !image_ok(font.image) || !frame_ok(fb)) return;
  // Runs cut for another image or layout could reach past this image.
  if (!font.runs.cut_for(font.image, cw, ch, font.char_count)) return;
  x = clamp_px(x);
  y = clamp_px(y);
  if (y >= fb.height || y + ch <= 0) return;
  const std::uint32_t a8 = blend.mode == blend_mode::opaque ? 255 : std::min(blend.alpha8, 255u);
  if (a8 == 0) return;
  const auto& alpha_of = effective_alphas(a8);
  const std::uint32_t* added =
      blend.mode == blend_mode::additive ? additive_pixels_of(font, a8, alpha_of) : nullptr;
  const std::uint32_t* src = added != nullptr ? added : font.image.pixels.data();
  with_mode(blend.mode, [&](auto tag) {
    // The pen only moves right, so the text ends where it leaves the frame.
    i64 pen = x;
    for (const char byte : text) {
      if (pen >= fb.width) break;
      const auto code = static_cast<unsigned char>(byte);
      if (code < font.char_count && pen + cw > 0) {
        constexpr blend_mode mode = decltype(tag)::value;
        if (mode == blend_mode::additive && added != nullptr) {
          draw_glyph<mode, true>(fb, font.runs, src, code, pen, y, alpha_of);
        } else {
          draw_glyph<mode, false>(fb, font.runs, src, code, pen, y, alpha_of);
        }
      }
      pen += proportional ? font.widths[code] : cw;
    }
  });
}

}  // namespace engine
