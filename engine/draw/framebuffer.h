// The frame being built, the background image, and the drawing state shared by all drawing calls.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// 32-bit pixels 0x00RRGGBB, row-major from the top-left corner: the layout an X11 window surface
// shows, so presenting needs no per-pixel conversion.
struct framebuffer {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  void resize(int w, int h);  // cleared to black
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The application's packed colour (red + green * 256 + blue * 65536) as a framebuffer pixel.
constexpr std::uint32_t pixel_from_packed(std::uint32_t packed) {
  return ((packed & 0xFFu) << 16) | (packed & 0xFF00u) | ((packed >> 16) & 0xFFu);
}

enum class blend_mode { opaque, translucent, additive };

// Set by set_alpha_mode; reset to opaque, alpha 1 at the end of every frame.
struct drawing_state {
  blend_mode mode = blend_mode::opaque;
  float alpha = 1.0f;  // the drawing alpha, 0 to 1
};

// The frame being built, with every drawing call so far drawn into it. A caller may write it
// directly; the next frame then starts afresh from the background.
framebuffer& screen();
// The screen's pixels as they stand, without drawing calls still recorded only (drawing's own use).
framebuffer& screen_pixels();
drawing_state& drawing();
// The grabbed background, or null before grab_background.
const framebuffer* background_image();
// Makes the screen w x h and black, and forgets any background (the engine's start-up).
void reset_screen(int w, int h);
// Starts the next frame, which begins as the background image pixel for pixel (or black before a
// grab); the reset itself waits until the frame draws something new (see display_list.h).
void start_next_frame();
// Resets the screen to the background image, or to black before a grab.
void start_from_background();
void reset_drawing_state();
void release_background();

}  // namespace engine
