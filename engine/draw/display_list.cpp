#include "engine/draw/display_list.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/media/media.h"

namespace engine {

namespace {

// The calls of one frame; texts and vertices live in arenas so that recording allocates nothing
// once the frame's size has been seen.
struct call_list {
  std::vector<draw_command> calls;
  std::string text;
  std::vector<poly_vertex> vertices;
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // each call's part of its arena

  void clear() {
    calls.clear();
    text.clear();
    vertices.clear();
    spans.clear();
  }
};

struct recorder {
  call_list presented;  // the calls that drew the pixels on screen
  call_list building;   // the calls of the frame being built
  bool presented_valid = false;
  std::uint64_t presented_media = 0;
  bool drawn = true;     // the frame being built has been reset and its calls drawn
  bool tainted = false;  // something other than a call changed the screen or the background
};

recorder& rec() {
  static recorder r;
  return r;
}

bool same_call(const draw_command& a, const draw_command& b) {
  return a.what == b.what && a.op.mode == b.op.mode && a.op.alpha8 == b.op.alpha8 &&
         a.triangle_mode == b.triangle_mode && a.x == b.x && a.y == b.y && a.w == b.w &&
         a.h == b.h && a.colour == b.colour && a.mode == b.mode && a.source == b.source;
}

bool same_vertex(const poly_vertex& a, const poly_vertex& b) {
  return a.x == b.x && a.y == b.y && a.argb == b.argb;
}

// Call i of the frame being built equals call i of the presented frame, arena contents included.
bool repeats_at(std::size_t i) {
  const recorder& r = rec();
  if (!r.presented_valid || i >= r.presented.calls.size()) return false;
  if (r.presented_media != media_generation()) return false;
  const draw_command& now = r.building.calls[i];
  const draw_command& then = r.presented.calls[i];
  if (!same_call(now, then)) return false;
  const auto [now_at, now_n] = r.building.spans[i];
  const auto [then_at, then_n] = r.presented.spans[i];
  if (now_n != then_n) return false;
  if (now.what == draw_command::kind::text) {
    return std::string_view(r.building.text).substr(now_at, now_n) ==
           std::string_view(r.presented.text).substr(then_at, then_n);
  }
  if (now.what == draw_command::kind::triangles) {
    for (std::size_t k = 0; k < now_n; ++k) {
      if (!same_vertex(r.building.vertices[now_at + k], r.presented.vertices[then_at + k])) {
        return false;
      }
    }
  }
  return true;
}

void draw_call(framebuffer& fb, const call_list& list, std::size_t i) {
  const draw_command& c = list.calls[i];
  const auto [at, n] = list.spans[i];
  switch (c.what) {
    case draw_command::kind::rect:
      fill_rect(fb, c.x, c.y, c.w, c.h, c.colour, c.op);
      break;
    case draw_command::kind::sprite:
      blit_image(fb, *static_cast<const image_rgba*>(c.source), c.x, c.y, c.op);
      break;
    case draw_command::kind::text:
      draw_text_with(fb, *static_cast<const bitmap_font*>(c.source),
                     std::string_view(list.text).substr(at, n), c.x, c.y, c.mode != 0, c.op);
      break;
    case draw_command::kind::triangles:
      draw_triangles(fb, list.vertices.data() + at, n, c.mode, c.triangle_mode);
      break;
  }
}

// Resets the screen to the frame's start and draws every call recorded so far.
void draw_frame_so_far() {
  recorder& r = rec();
  start_from_background();
  framebuffer& fb = screen_pixels();
  for (std::size_t i = 0; i < r.building.calls.size(); ++i) draw_call(fb, r.building, i);
  r.drawn = true;
}

// Adds the call, whose text or vertices are already in their arena at [at, at + n), to the frame
// being built, and draws it unless the frame so far repeats the presented one.
void record(const draw_command& c, std::size_t at, std::size_t n) {
  recorder& r = rec();
  r.building.calls.push_back(c);
  r.building.spans.emplace_back(at, n);
  const std::size_t i = r.building.calls.size() - 1;
  if (r.drawn) {
    draw_call(screen_pixels(), r.building, i);
  } else if (!repeats_at(i)) {
    draw_frame_so_far();
  }
}

}  // namespace

void submit_rect(const draw_command& c) {
  draw_command with = c;
  with.what = draw_command::kind::rect;
  record(with, 0, 0);
}

void submit_sprite(const draw_command& c, const image_rgba& image) {
  draw_command with = c;
  with.what = draw_command::kind::sprite;
  with.source = &image;
  record(with, 0, 0);
}

void submit_text(const draw_command& c, const bitmap_font& font, std::string_view text) {
  recorder& r = rec();
  draw_command with = c;
  with.what = draw_command::kind::text;
  with.source = &font;
  const std::size_t at = r.building.text.size();
  r.building.text.append(text);
  record(with, at, text.size());
}

void submit_triangles(const draw_command& c, const poly_vertex* vertices, std::size_t count) {
  recorder& r = rec();
  draw_command with = c;
  with.what = draw_command::kind::triangles;
  const std::size_t at = r.building.vertices.size();
  r.building.vertices.insert(r.building.vertices.end(), vertices, vertices + count);
  record(with, at, count);
}

framebuffer& drawn_screen() {
  if (!rec().drawn) draw_frame_so_far();
  return screen_pixels();
}

bool frame_repeats_presented() {
  const recorder& r = rec();
  return !r.drawn && !r.tainted && r.presented_valid &&
         r.building.calls.size() == r.presented.calls.size() &&
         r.presented_media == media_generation();
}

void next_frame_recorded() {
  recorder& r = rec();
  if (r.drawn) {
    std::swap(r.presented, r.building);
    r.presented_valid = !r.tainted;
    r.presented_media = media_generation();
  }
  r.building.clear();
  r.drawn = false;
  r.tainted = false;
}

void restart_recording() {
  recorder& r = rec();
  r.building.clear();
  r.presented.clear();
  r.presented_valid = false;
  r.drawn = true;
  r.tainted = false;
}

void forget_presented_frame() {
  recorder& r = rec();
  r.tainted = true;
  r.presented_valid = false;
}

}  // namespace engine
