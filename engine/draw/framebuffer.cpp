/*
 * Keeps the screen, the grabbed background and the drawing state in one store that lasts until the
 * program ends. Recorded calls reach the screen through drawn_screen, so screen and
 * grab_background go through it, while screen_pixels skips it. A frame's starting pixels are the
 * background's when its size matches the screen's, and black otherwise.
 */
#include "engine/draw/framebuffer.h"

#include <algorithm>

#include "engine/draw/display_list.h"
#include "engine/draw/draw.h"

namespace engine {

namespace {

constexpr int default_width = 480;
constexpr int default_height = 640;

struct frame_store {
  framebuffer screen;
  framebuffer background;
  bool has_background = false;
  drawing_state state;

  frame_store() { screen.resize(default_width, default_height); }
};

// Built on first use, so that drawing from another static's constructor finds it ready.
frame_store& store() {
  static frame_store s;
  return s;
}

}  // namespace

// Negative sizes become 0, and every pixel is cleared even when the size stays the same.
void framebuffer::resize(int w, int h) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
}

framebuffer& screen_pixels() { return store().screen; }

framebuffer& screen() {
  // Whoever holds the screen may write it directly, past the recorded calls.
  forget_presented_frame();
  return drawn_screen();
}

drawing_state& drawing() { return store().state; }

const framebuffer* background_image() {
  const frame_store& s = store();
  return s.has_background ? &s.background : nullptr;
}

void reset_screen(int w, int h) {
  store().screen.resize(w, h);
  release_background();
  restart_recording();
}

void start_next_frame() { next_frame_recorded(); }

void start_from_background() {
  frame_store& s = store();
  // Both sides must match, not just the pixel count: 480 x 640 and 640 x 480 hold equally many
  // pixels but break into rows differently.
  if (s.has_background && s.background.width == s.screen.width &&
      s.background.height == s.screen.height) {
    std::copy(s.background.pixels.begin(), s.background.pixels.end(), s.screen.pixels.begin());
  } else {
    std::fill(s.screen.pixels.begin(), s.screen.pixels.end(), 0u);
  }
}

void reset_drawing_state() { store().state = drawing_state{}; }

void release_background() {
  forget_presented_frame();
  frame_store& s = store();
  s.has_background = false;
  // Gives the pixel storage back, which clearing the flag alone would not.
  s.background = framebuffer{};
}

}  // namespace engine

void grab_background() {
  // Draws the calls still recorded, so that the copy below includes them.
  engine::drawn_screen();
  engine::forget_presented_frame();
  engine::frame_store& s = engine::store();
  s.background.width = s.screen.width;
  s.background.height = s.screen.height;
  s.background.pixels = s.screen.pixels;  // reuses the storage of an earlier grab
  s.has_background = true;
}
