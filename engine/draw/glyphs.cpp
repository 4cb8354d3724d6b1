// Printing with a bitmap font, glyph run by glyph run.
#include "engine/draw/glyphs.h"

#include <array>
#include <cstdint>

#include "engine/draw/span_kernels.h"

namespace engine {

namespace {

using namespace kernels;

// One run's pixels, s in the font image, each at its own effective alpha.
template <blend_mode M>
inline void draw_run(std::uint32_t* d, const std::uint32_t* s, i64 n,
                     const std::array<std::uint8_t, 256>& alpha_of) {
  if constexpr (M == blend_mode::opaque) {
    for (i64 i = 0; i < n; ++i)
      d[i] = s[i] & 0xFFFFFFu;  // every pixel of a run passes the alpha test
  } else {
    i64 i = 0;
    for (; i + 2 <= n; i += 2)
      blend_two<M>(d + i, s + i, alpha_of[s[i] >> 24], alpha_of[s[i + 1] >> 24]);
    if (i < n) put<M>(d[i], s[i] & 0xFFFFFFu, alpha_of[s[i] >> 24]);
  }
}

// The glyph of code with its cell's top-left corner at (x, y), cut to the frame.
template <blend_mode M>
void draw_glyph(framebuffer& fb, const bitmap_font& font, int code, i64 x, i64 y,
                const std::array<std::uint8_t, 256>& alpha_of) {
  const glyph_runs& g = font.runs;
  const std::uint32_t* src = font.image.pixels.data();
  const std::size_t begin = g.first[code], end = g.first[code + 1];
  if (x >= 0 && y >= 0 && x + g.cell_width <= fb.width && y + g.cell_height <= fb.height) {
    // The whole cell is on the frame: no run needs cutting.
    std::uint32_t* origin = row_at(fb, x, y);
    const auto stride = static_cast<std::size_t>(fb.width);
    for (std::size_t k = begin; k < end; ++k) {
      const glyph_runs::run& r = g.runs[k];
      draw_run<M>(origin + static_cast<std::size_t>(r.dy) * stride + static_cast<std::size_t>(r.dx),
                  src + r.src, r.len, alpha_of);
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
    draw_run<M>(row_at(fb, fx + skip, fy), src + r.src + static_cast<std::size_t>(skip), n,
                alpha_of);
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
  with_mode(blend.mode, [&](auto tag) {
    // The pen only moves right, so the text ends where it leaves the frame.
    i64 pen = x;
    for (const char byte : text) {
      if (pen >= fb.width) break;
      const auto code = static_cast<unsigned char>(byte);
      if (code < font.char_count && pen + cw > 0)
        draw_glyph<decltype(tag)::value>(fb, font, code, pen, y, alpha_of);
      pen += proportional ? font.widths[code] : cw;
    }
  });
}

}  // namespace engine
