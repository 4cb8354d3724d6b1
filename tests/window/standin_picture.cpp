/*
 * Computes the picture in memory, background first, then the bottom ramp and the five boxes, so
 * that a screenshot can be compared with it pixel by pixel.
 */
#include "standin_picture.h"

#include <cstddef>
#include <cstdint>

namespace window_test {

picture expected_picture(const shown_state& s) {
  picture p;
  p.width = 480;
  p.height = 640;
  p.pixels.assign(480u * 640u, 0x203040u);
  // Each channel keeps its low 8 bits, so a larger level wraps: typed bytes summing to 518 give
  // grey level 6.
  auto rgb = [](unsigned r, unsigned g, unsigned b) {
    return ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
  };
  auto grey = [&](unsigned l) { return rgb(l, l, l); };
  for (int y = 600; y < 640; ++y) {
    for (int x = 0; x < 480; ++x) {
      p.pixels[static_cast<std::size_t>(y) * 480 + static_cast<std::size_t>(x)] =
          rgb(static_cast<unsigned>(x / 2), static_cast<unsigned>(255 - (y - 600)), 0x80);
    }
  }
  auto box = [&](int x0, std::uint32_t colour) {
    for (int y = 20; y < 80; ++y) {
      for (int x = x0; x < x0 + 60; ++x) {
        p.pixels[static_cast<std::size_t>(y) * 480 + static_cast<std::size_t>(x)] = colour;
      }
    }
  };
  box(20, grey(s.last));
  box(100, grey(s.count));
  box(180, grey(s.sum));
  box(260, rgb(s.shift ? 255 : 0, s.up ? 255 : 0, s.right_ctrl ? 255 : 0));
  // Integer division keeps the pointer within a byte: (480, 640) gives red 240 and green 213.
  box(340, rgb(static_cast<unsigned>(s.mouse_x / 2), static_cast<unsigned>(s.mouse_y / 3),
               s.left ? 255 : 0));
  return p;
}

}  // namespace window_test
