// The frame's one owner: screen, background, the recorded calls, and the frame's life.
#include "engine/frame/frame.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/host.h"
#include "engine/media/media.h"

namespace engine {

namespace {

constexpr int default_width = 480;
constexpr int default_height = 640;

struct frame_state {
  framebuffer screen;
  framebuffer background;
  bool has_background = false;

  display_list presented;  // the calls that drew the pixels on screen
  display_list building;   // the calls of the frame being built
  bool presented_valid = false;
  std::uint64_t presented_media = 0;  // media_generation() when presented
  bool drawn = true;     // the frame being built has been reset and its calls drawn
  bool tainted = false;  // something other than a call changed the screen or the background

  frame_state() { screen.resize(default_width, default_height); }
};

// Built on first use, so that drawing from another static's constructor finds it ready.
frame_state& state() {
  static frame_state s;
  return s;
}

// The screen or the background was changed other than by recorded calls: the next frame cannot
// repeat the presented one.
void forget_presented_frame() {
  frame_state& s = state();
  s.tainted = true;
  s.presented_valid = false;
}

// Resets the screen to the background image, or to black before a grab.
void start_from_background() {
  frame_state& s = state();
  if (s.has_background && s.background.width == s.screen.width &&
      s.background.height == s.screen.height) {
    std::copy(s.background.pixels.begin(), s.background.pixels.end(), s.screen.pixels.begin());
  } else {
    std::fill(s.screen.pixels.begin(), s.screen.pixels.end(), 0u);
  }
}

// Resets the screen to the frame's start and draws every call recorded so far.
void draw_frame_so_far() {
  frame_state& s = state();
  start_from_background();
  for (std::size_t i = 0; i < s.building.size(); ++i) s.building.draw(i, s.screen);
  s.drawn = true;
}

// Call i of the frame being built draws what call i of the presented frame drew.
bool repeats_at(std::size_t i) {
  const frame_state& s = state();
  return s.presented_valid && i < s.presented.size() &&
         s.presented_media == media_generation() && s.building.same_call(i, s.presented);
}

// The call just added to the frame being built: drawn, unless the frame so far repeats the
// presented one.
void take_last_call() {
  frame_state& s = state();
  const std::size_t i = s.building.size() - 1;
  if (s.drawn) {
    s.building.draw(i, s.screen);
  } else if (!repeats_at(i)) {
    draw_frame_so_far();
  }
}

// True when the frame repeats the presented one call for call, from the same background and
// media: its pixels are those on screen.
bool repeats_presented() {
  const frame_state& s = state();
  return !s.drawn && !s.tainted && s.presented_valid && s.building.size() == s.presented.size() &&
         s.presented_media == media_generation();
}

// The frame just shown becomes the presented one; the next starts (logically) from the
// background.
void start_next_frame() {
  frame_state& s = state();
  if (s.drawn) {
    std::swap(s.presented, s.building);
    s.presented_valid = !s.tainted;
    s.presented_media = media_generation();
  }
  s.building.clear();
  s.drawn = false;
  s.tainted = false;
}

}  // namespace

framebuffer& screen() {
  frame_state& s = state();
  // Whoever holds the screen may write it directly, past the recorded calls.
  forget_presented_frame();
  if (!s.drawn) draw_frame_so_far();
  return s.screen;
}

const framebuffer* background_image() {
  const frame_state& s = state();
  return s.has_background ? &s.background : nullptr;
}

void record_rect(const draw_command& c) {
  state().building.add_rect(c);
  take_last_call();
}

void record_sprite(const draw_command& c, const std::shared_ptr<const image_rgba>& image) {
  state().building.add_sprite(c, image);
  take_last_call();
}

void record_text(const draw_command& c, const std::shared_ptr<const bitmap_font>& font,
                 std::string_view text) {
  state().building.add_text(c, font, text);
  take_last_call();
}

void record_triangles(const draw_command& c, const poly_vertex* vertices, std::size_t count) {
  state().building.add_triangles(c, vertices, count);
  take_last_call();
}

void present_frame(host& h) {
  frame_state& s = state();
  if (repeats_presented()) {
    h.present_unchanged(s.screen);
  } else {
    if (!s.drawn) draw_frame_so_far();
    h.present(s.screen);
  }
  start_next_frame();
}

void drop_frame() { start_next_frame(); }

void reset_frame(int w, int h) {
  frame_state& s = state();
  s.screen.resize(w, h);
  s.has_background = false;
  s.background = framebuffer{};
  s.building.clear();
  s.presented.clear();
  s.presented_valid = false;
  s.drawn = true;
  s.tainted = false;
}

void release_background() {
  forget_presented_frame();
  frame_state& s = state();
  s.has_background = false;
  s.background = framebuffer{};
}

}  // namespace engine

void grab_background() {
  engine::screen();  // every call so far drawn; the frame can no longer repeat the presented one
  engine::frame_state& s = engine::state();
  s.background.width = s.screen.width;
  s.background.height = s.screen.height;
  s.background.pixels = s.screen.pixels;  // reuses the storage of an earlier grab
  s.has_background = true;
}
