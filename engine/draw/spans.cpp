// Rectangles and image blits as clipped spans, and the conversions the drawing calls share.
#include "engine/draw/spans.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/draw/span_kernels.h"

namespace engine {

namespace {

using namespace kernels;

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
    // The caller's clipping keeps both the source and the shifted frame coordinates in bounds, so
    // neither pointer is checked here.
    std::uint32_t* d = row_at(fb, sx0 + dx, sy + dy);
    for (i64 i = 0; i < n; ++i) {
      const std::uint32_t p = s[i];
      if constexpr (M == blend_mode::opaque) {
        // The source alpha serves only as a test here: put skips 0 and writes the colour unblended
        // for anything else, so alpha_of is not consulted.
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
  // Clipping happens in source coordinates, so a cut on the left or top also moves the start in
  // the frame. With sx = 2, w = 10 and x = -5, dx is -7 and sx0 becomes 7; given a wide enough
  // image and frame, source columns 7 to 11 land on frame columns 0 to 4.
  sx0 = std::max({sx0, i64{0}, -dx});
  sy0 = std::max({sy0, i64{0}, -dy});
  sx1 = std::min({sx1, i64{im.width}, fb.width - dx});
  sy1 = std::min({sy1, i64{im.height}, fb.height - dy});
  if (sx0 >= sx1 || sy0 >= sy1) return;
  with_mode(mode, [&](auto tag) {
    blit_rows<decltype(tag)::value>(fb, im, sx0, sy0, sx1, sy1, dx, dy, alpha_of);
  });
}

}  // namespace

std::optional<std::int64_t> whole_pixel(double v) {
  if (std::isnan(v)) return std::nullopt;
  const double lim = static_cast<double>(whole_pixel_limit);
  // The clamp must come before the cast, since converting a double outside the integer's range is
  // undefined; infinities end at the limits.
  return static_cast<std::int64_t>(std::clamp(v, -lim, lim));
}

std::optional<std::int64_t> whole_pixel_ceil(double v) {
  if (std::isnan(v)) return std::nullopt;
  const double lim = static_cast<double>(whole_pixel_limit);
  // The limit is itself whole, so rounding up after the clamp cannot pass it; 2.1 gives 3 and -2.5
  // gives -2.
  return static_cast<std::int64_t>(std::ceil(std::clamp(v, -lim, lim)));
}

std::uint32_t pixel_from_number(double colour) {
  if (std::isnan(colour)) return 0;
  const double whole = std::clamp(colour, -0x1p62, 0x1p62);
  // Going through a signed integer gives negative values their two's complement bits: -1 yields
  // 0xFFFFFF, while -0.5 truncates to 0 first.
  const auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(whole));
  return pixel_from_packed(static_cast<std::uint32_t>(bits & 0xFFFFFFu));
}

void fill_rect(framebuffer& fb, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
               std::uint32_t pixel, blend_op blend) {
  if (w <= 0 || h <= 0 || !frame_ok(fb)) return;
  const i64 x0 = std::max(x, i64{0}), y0 = std::max(y, i64{0});
  // The end saturates because x and w arrive unclamped and their sum could overflow. With x = -3
  // and w = 10 the end is 7, leaving columns 0 to 6.
  const i64 x1 = std::min(saturating_end(x, w), i64{fb.width});
  const i64 y1 = std::min(saturating_end(y, h), i64{fb.height});
  if (x0 >= x1 || y0 >= y1) return;
  const std::uint32_t rgb = pixel & 0xFFFFFFu;
  // Opaque needs 255 because fill_span_flat draws nothing at alpha 0 in any mode; the cap keeps
  // 255 - a from wrapping in the translucent blend.
  const std::uint32_t a = blend.mode == blend_mode::opaque ? 255 : std::min(blend.alpha8, 255u);
  with_mode(blend.mode, [&](auto tag) {
    for (i64 yy = y0; yy < y1; ++yy)
      fill_span_flat<decltype(tag)::value>(row_at(fb, x0, yy), x1 - x0, rgb, a);
  });
}

void blit_region(framebuffer& fb, const image_rgba& image, int sx, int sy, int w, int h,
                 std::int64_t x, std::int64_t y, blend_op blend) {
  if (w <= 0 || h <= 0 || !image_ok(image) || !frame_ok(fb)) return;
  // Without the cap, effective_alphas would keep only the low byte, turning 256 into 0.
  const std::uint32_t a8 = blend.mode == blend_mode::opaque ? 255 : std::min(blend.alpha8, 255u);
  if (a8 == 0) return;
  blit_clipped(fb, image, sx, sy, w, h, clamp_px(x), clamp_px(y), blend.mode, effective_alphas(a8));
}

void blit_image(framebuffer& fb, const image_rgba& image, std::int64_t x, std::int64_t y,
                blend_op blend) {
  blit_region(fb, image, 0, 0, image.width, image.height, x, y, blend);
}

}  // namespace engine
