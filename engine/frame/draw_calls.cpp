// The drawing calls: Numbers checked and converted, the drawing state applied, the call recorded
// into the frame.
#include "engine/frame/draw_calls.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/draw/display_list.h"
#include "engine/draw/spans.h"
#include "engine/draw/triangles.h"
#include "engine/frame/frame.h"
#include "engine/media/media.h"

namespace {

// The vertices gathered between begin_polygon and end_polygon.
struct polygon_batch {
  bool open = false;
  int mode = 0;
  std::vector<engine::poly_vertex> vertices;
};

// What the drawing calls keep between calls.
struct draw_calls_state {
  engine::drawing_state drawing;
  polygon_batch batch;
};

draw_calls_state& calls() {
  static draw_calls_state s;
  return s;
}

polygon_batch& batch() { return calls().batch; }

// A whole-number argument that selects something (a mode, a slot): truncated, NaN gives -1.
int whole_selector(Number v) {
  const auto p = engine::whole_pixel(v);
  if (!p) return -1;
  return static_cast<int>(std::clamp<std::int64_t>(*p, INT_MIN, INT_MAX));
}

}  // namespace

void set_alpha_mode(Number a) {
  engine::drawing_state& state = engine::drawing();
  // NaN is no mode at all; it counts as 0, the opaque mode.
  const float f = std::isnan(a) ? 0.0f : static_cast<float>(std::clamp(a, -2.0, 2.0));
  if (f == 0.0f) {
    state = engine::drawing_state{};
  } else if (f < 0.0f) {
    state.mode = engine::blend_mode::translucent;
    state.alpha = std::min(-f, 1.0f);
  } else {
    state.mode = engine::blend_mode::additive;
    state.alpha = std::min(f, 1.0f);
  }
}

void draw_rect(Number x, Number y, Number w, Number h, Number colour) {
  if (std::isnan(x) || std::isnan(y) || std::isnan(w) || std::isnan(h)) return;
  // Far edges are found before clamping to the pixel range, so that a huge width from far left
  // still reaches in; the bounds keep every sum finite.
  const double lim = 4.0 * static_cast<double>(engine::whole_pixel_limit);
  const double tw = std::min(std::trunc(w), 2 * lim), th = std::min(std::trunc(h), 2 * lim);
  if (!(tw > 0) || !(th > 0)) return;
  const double tx = std::clamp(std::trunc(x), -lim, lim), ty = std::clamp(std::trunc(y), -lim, lim);
  const std::int64_t x0 = *engine::whole_pixel(tx), x1 = *engine::whole_pixel(tx + tw);
  const std::int64_t y0 = *engine::whole_pixel(ty), y1 = *engine::whole_pixel(ty + th);
  engine::draw_command c;
  c.op = engine::blend_from(engine::drawing());
  c.x = x0, c.y = y0, c.w = x1 - x0, c.h = y1 - y0;
  c.colour = engine::pixel_from_number(colour);
  engine::record_rect(c);
}

void begin_polygon(Number /*texture*/, Number mode) {
  polygon_batch& b = batch();
  b.open = true;
  b.mode = whole_selector(mode);
  b.vertices.clear();
}

void polygon_vertex(Number x, Number y, Number /*u*/, Number /*v*/, Number colour) {
  polygon_batch& b = batch();
  if (!b.open || b.vertices.size() >= engine::max_polygon_vertices) return;
  const std::uint32_t alpha8 = engine::blend_from(engine::drawing()).alpha8;
  b.vertices.push_back({x, y, (alpha8 << 24) | engine::pixel_from_number(colour)});
}

void end_polygon() {
  polygon_batch& b = batch();
  if (!b.open) return;
  engine::draw_command c;
  c.mode = b.mode;
  c.triangle_mode = engine::drawing().mode;
  engine::record_triangles(c, b.vertices.data(), b.vertices.size());
  b.vertices.clear();
  b.open = false;
}

void draw_sprite(Number slot, Number x, Number y) {
  const auto px = engine::whole_pixel(x), py = engine::whole_pixel(y);
  if (!px || !py) return;
  const std::shared_ptr<const engine::image_rgba>& image =
      engine::sprite_image(whole_selector(slot));
  if (!image) return;
  engine::draw_command c;
  c.op = engine::blend_from(engine::drawing());
  c.x = *px, c.y = *py;
  engine::record_sprite(c, image);
}

void print_text(const text_value& text, Number x, Number y, Number proportional) {
  const auto px = engine::whole_pixel_ceil(x), py = engine::whole_pixel_ceil(y);
  if (!px || !py) return;
  const bool by_width = engine::whole_pixel(proportional).value_or(0) != 0;
  engine::draw_command c;
  c.op = engine::blend_from(engine::drawing());
  c.x = *px, c.y = *py;
  c.mode = by_width ? 1 : 0;
  engine::record_text(c, engine::current_font(), text.view());
}

namespace engine {

drawing_state& drawing() { return calls().drawing; }

void reset_drawing_state() { calls().drawing = drawing_state{}; }

void reset_draw_calls() { calls() = draw_calls_state{}; }

}  // namespace engine
