// The three blend modes and their arithmetic on 0x00RRGGBB pixels.
// Shared by every drawing call, so that rectangles, polygons, sprites and glyphs blend identically.
//
// Rounding: the drawing alpha becomes a8 = round(alpha * 255) once per call; a source pixel of
// alpha s then blends at the effective alpha A = round(s * a8 / 255), and per channel
//   translucent: out = round((src * A + dst * (255 - A)) / 255)
//   additive:    out = min(255, dst + round(src * A / 255))
// Every division by 255 rounds to nearest; an integer over 255 never falls on a half, so no tie
// rule is needed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

enum class blend_mode { opaque, translucent, additive };

// The mode and drawing alpha that set_alpha_mode chooses.
struct drawing_state {
  blend_mode mode = blend_mode::opaque;
  float alpha = 1.0f;  // the drawing alpha, 0 to 1
};

// How one call blends: the mode and the drawing alpha as 0-255 (always 255 when opaque).
struct blend_op {
  blend_mode mode = blend_mode::opaque;
  std::uint32_t alpha8 = 255;

  bool operator==(const blend_op&) const = default;
};

// alpha8 = round(alpha * 255), the drawing alpha clamped to 0-1 first.
inline blend_op blend_from(const drawing_state& state) {
  blend_op op;
  op.mode = state.mode;
  if (state.mode == blend_mode::opaque) return op;
  const double a = state.alpha > 0 ? std::min(static_cast<double>(state.alpha), 1.0) : 0.0;
  op.alpha8 = static_cast<std::uint32_t>(std::lround(a * 255.0));
  return op;
}

// round(x / 255), exact for 0 <= x <= 65535.
constexpr std::uint32_t div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// div255 on two 16-bit lanes at once (bits 0-15 and 16-31), each at most 255 * 255; results in
// bits 0-7 and 16-23.
constexpr std::uint32_t div255_lanes(std::uint32_t x) {
  x += 0x00800080u;
  x += (x >> 8) & 0x00FF00FFu;
  return (x >> 8) & 0x00FF00FFu;
}

// src over dst at effective alpha a (0-255).
constexpr std::uint32_t blend_translucent(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
  const std::uint32_t ia = 255 - a;
  const std::uint32_t rb = (src & 0xFF00FFu) * a + (dst & 0xFF00FFu) * ia;
  const std::uint32_t g = ((src >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * ia;
  return div255_lanes(rb) | (div255(g) << 8);
}

// src scaled by effective alpha a (0-255), each channel rounded: what additive mode adds.
constexpr std::uint32_t scale_pixel(std::uint32_t src, std::uint32_t a) {
  return div255_lanes((src & 0xFF00FFu) * a) | (div255(((src >> 8) & 0xFFu) * a) << 8);
}

// dst + add per channel, saturating at 255.
constexpr std::uint32_t add_saturate(std::uint32_t dst, std::uint32_t add) {
  std::uint32_t rb = (dst & 0xFF00FFu) + (add & 0xFF00FFu);
  const std::uint32_t carry = rb & 0x01000100u;
  rb = (rb | (carry - (carry >> 8))) & 0x00FF00FFu;
  std::uint32_t g = (dst & 0xFF00u) + (add & 0xFF00u);
  if (g > 0xFF00u) g = 0xFF00u;
  return rb | g;
}

}  // namespace engine
