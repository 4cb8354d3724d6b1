// The rasteriser's own per-span blend kernels and entry checks, shared by all its calls.
// Rectangles, blits, glyph runs and triangles instantiate these per blend mode, so they live in a
// header; nothing outside engine/draw includes it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "engine/core/framebuffer.h"
#include "engine/draw/blend.h"
#include "engine/draw/spans.h"
#include "engine/media/image.h"

namespace engine::kernels {

using i64 = std::int64_t;

inline i64 clamp_px(i64 v) { return std::clamp(v, -whole_pixel_limit, whole_pixel_limit); }

// start + length (length > 0) without overflow.
inline i64 saturating_end(i64 start, i64 length) {
  return start > std::numeric_limits<i64>::max() - length ? std::numeric_limits<i64>::max()
                                                          : start + length;
}

inline bool image_ok(const image_rgba& im) {
  return im.width > 0 && im.height > 0 &&
         im.pixels.size() >=
             static_cast<std::size_t>(im.width) * static_cast<std::size_t>(im.height);
}

inline bool frame_ok(const framebuffer& fb) {
  return fb.width > 0 && fb.height > 0 &&
         fb.pixels.size() >=
             static_cast<std::size_t>(fb.width) * static_cast<std::size_t>(fb.height);
}

inline std::uint32_t* row_at(framebuffer& fb, i64 x, i64 y) {
  return fb.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fb.width) +
         static_cast<std::size_t>(x);
}

// Effective alpha of source alpha s at drawing alpha a8, for every pair: built once, so that no
// call pays for it.
inline const std::array<std::uint8_t, 256>& effective_alphas(std::uint32_t a8) {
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
inline void with_mode(blend_mode m, F&& f) {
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
inline void fill_span_flat(std::uint32_t* d, i64 n, std::uint32_t rgb, std::uint32_t a) {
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
using u16x8 = std::uint16_t __attribute__((vector_size(16)));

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

}  // namespace engine::kernels
