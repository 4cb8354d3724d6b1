// Triangles: edge functions on pixel centres with the top-left fill rule, colours interpolated
// with exact integer weights.
#include "engine/draw/triangles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/draw/span_kernels.h"

namespace engine {

namespace {

using namespace kernels;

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
