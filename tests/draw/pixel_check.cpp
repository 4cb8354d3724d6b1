/*
 * Supplies uniformly filled frames and images to draw with, and judges a drawn frame against an
 * expected one. A comparison touches the disk only on a mismatch, when it saves both frames and
 * puts their paths in the failure message. The functions share no state.
 */
#include "pixel_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

namespace draw_test {

engine::framebuffer make_frame(int w, int h, std::uint32_t fill) {
  engine::framebuffer f;
  f.resize(w, h);
  std::fill(f.pixels.begin(), f.pixels.end(), fill);
  return f;
}

engine::image_rgba make_image(int w, int h, std::uint32_t fill) {
  engine::image_rgba im;
  im.width = w;
  im.height = h;
  // The sizes are widened before multiplying, so they must not be negative here; a test wanting a
  // negative size sets it afterwards.
  im.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
  return im;
}

std::string save_ppm(const engine::framebuffer& frame, const std::string& file_name) {
  std::string path = testing::TempDir() + file_name;
  // Binary mode keeps a colour byte of 10 from being expanded as a line end on Windows.
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << frame.width << ' ' << frame.height << "\n255\n";
  for (std::uint32_t p : frame.pixels) {
    const char rgb[3] = {static_cast<char>((p >> 16) & 0xFF), static_cast<char>((p >> 8) & 0xFF),
                         static_cast<char>(p & 0xFF)};
    out.write(rgb, 3);
  }
  return path;
}

testing::AssertionResult frames_equal(const engine::framebuffer& actual,
                                      const engine::framebuffer& expected,
                                      const std::string& name) {
  // Sizes are compared first because the loops index both frames by the actual frame's bounds.
  if (actual.width != expected.width || actual.height != expected.height)
    return testing::AssertionFailure() << name << ": size " << actual.width << "x" << actual.height
                                       << ", expected " << expected.width << "x" << expected.height;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (actual.at(x, y) == expected.at(x, y)) continue;
      std::string safe = name;
      // Case names become file names: "sprite at -2,-1" turns into "sprite_at__2__1". The cast is
      // needed because isalnum is undefined for negative char values.
      for (char& c : safe)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      const std::string a = save_ppm(actual, "draw_" + safe + "_actual.ppm");
      const std::string e = save_ppm(expected, "draw_" + safe + "_expected.ppm");
      char buf[128];
      std::snprintf(buf, sizeof buf, "first bad pixel (%d, %d): 0x%06X, expected 0x%06X", x, y,
                    actual.at(x, y), expected.at(x, y));
      return testing::AssertionFailure() << name << ": " << buf << "; saved " << a << " and " << e;
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace draw_test
