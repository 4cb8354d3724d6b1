// Rasterising into a framebuffer: clipped rectangles, image blits, glyph runs and triangles, each
// in one blend mode fixed for the whole call. The public drawing calls convert their Numbers and
// come here; tests call these directly with their own images and fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/media/font.h"
#include "engine/draw/framebuffer.h"
#include "engine/media/image.h"

namespace engine {

// How one call blends: the mode and the drawing alpha as 0-255 (always 255 when opaque).
struct blend_op {
  blend_mode mode = blend_mode::opaque;
  std::uint32_t alpha8 = 255;
};
// alpha8 = round(alpha * 255), the drawing alpha clamped to 0-1 first.
blend_op blend_from(const drawing_state& state);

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
void blit_image(framebuffer& fb, const image_rgba& image, std::int64_t x, std::int64_t y,
                blend_op blend);

// Prints bytes with the font, top-left corner at (x, y): each code's cell (column code % 16, row
// code / 16), advancing by the cell width or, when proportional, by the code's measured width.
// Codes beyond the font's characters draw nothing and advance as the space does.
void draw_text_with(framebuffer& fb, const bitmap_font& font, std::string_view text, std::int64_t x,
                    std::int64_t y, bool proportional, blend_op blend);

// A polygon vertex: a pixel position (edges, not centres) and a colour 0xAARRGGBB whose alpha
// already carries the drawing alpha.
struct poly_vertex {
  double x = 0;
  double y = 0;
  std::uint32_t argb = 0;
};
// A batch holds at most this many vertices; later ones are dropped.
inline constexpr std::size_t max_polygon_vertices = 65536;
// Vertex positions are clamped to +-this many pixels before they snap to the subpixel grid.
inline constexpr double max_vertex_coordinate = 65536.0;

// Fills the pixels whose centres lie inside the triangle, with the top-left rule on its edges, in
// either winding; colours and alpha are interpolated at pixel centres and rounded to nearest. A
// triangle with a NaN coordinate or no area draws nothing.
void fill_triangle(framebuffer& fb, const poly_vertex& a, const poly_vertex& b,
                   const poly_vertex& c, blend_mode mode);
// A batch as triangles: mode 0 a fan around the first vertex, 1 separate triples, 2 a strip; any
// other mode draws nothing.
void draw_triangles(framebuffer& fb, const poly_vertex* vertices, std::size_t count, int mode,
                    blend_mode blend);

}  // namespace engine
