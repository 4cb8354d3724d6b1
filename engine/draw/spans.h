// Rectangles and image blits into a framebuffer as clipped spans, and the Number conversions.
// Each call blends in one mode fixed for the whole call.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/framebuffer.h"
#include "engine/draw/blend.h"
#include "engine/media/image.h"

namespace engine {

// Whole pixels from a Number, clamped to +-whole_pixel_limit first so that no conversion overflows;
// NaN gives nothing. whole_pixel truncates toward zero, whole_pixel_ceil rounds up.
inline constexpr std::int64_t whole_pixel_limit = std::int64_t{1} << 31;
std::optional<std::int64_t> whole_pixel(double v);
std::optional<std::int64_t> whole_pixel_ceil(double v);
// A packed colour Number (red + green * 256 + blue * 65536) as a framebuffer pixel: the low 24 bits
// of its whole part; NaN is black.
std::uint32_t pixel_from_number(double colour);

// Fills columns x to x + w - 1 and rows y to y + h - 1 (nothing when w or h is 0 or below).
void fill_rect(framebuffer& fb, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
               std::uint32_t pixel, blend_op blend);

// Draws the w x h region of the image from (sx, sy) with its top-left corner at (x, y); the region
// is cut to the image. Opaque skips source pixels of alpha 0 and writes the rest as they are.
void blit_region(framebuffer& fb, const image_rgba& image, int sx, int sy, int w, int h,
                 std::int64_t x, std::int64_t y, blend_op blend);
// Draws the whole image with its top-left corner at (x, y).
void blit_image(framebuffer& fb, const image_rgba& image, std::int64_t x, std::int64_t y,
                blend_op blend);

}  // namespace engine
