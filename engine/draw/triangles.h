// Triangles and batches of them rasterised into a framebuffer, in one blend mode per call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/framebuffer.h"
#include "engine/draw/blend.h"

namespace engine {

// A polygon vertex: a pixel position (edges, not centres) and a colour 0xAARRGGBB whose alpha
// already carries the drawing alpha.
struct poly_vertex {
  double x = 0;
  double y = 0;
  std::uint32_t argb = 0;

  bool operator==(const poly_vertex&) const = default;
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
