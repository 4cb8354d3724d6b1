// The pixel grid that frames are drawn into and hosts show: a plain value type.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// 32-bit pixels 0x00RRGGBB, row-major from the top-left corner: the layout an X11 window surface
// shows, so presenting needs no per-pixel conversion.
struct framebuffer {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  // Makes the grid w x h (a negative side counts as 0), every pixel black.
  void resize(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
  }
  // The pixel at column x, row y. Precondition: both within the grid.
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The application's packed colour (red + green * 256 + blue * 65536) as a framebuffer pixel.
constexpr std::uint32_t pixel_from_packed(std::uint32_t packed) {
  return ((packed & 0xFFu) << 16) | (packed & 0xFF00u) | ((packed >> 16) & 0xFFu);
}

}  // namespace engine
