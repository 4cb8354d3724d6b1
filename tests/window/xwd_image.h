// Screenshots taken with xwd: the file format's true-colour form read into 0x00RRGGBB pixels, and
// pictures saved as PPM for a look when a comparison fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace window_test {

struct picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row-major

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Reads an XWD file (version 7, ZPixmap, TrueColor or DirectColor, 8 to 32 bits a pixel). False
// with a short reason for anything else or a file cut short.
bool parse_xwd(const std::string& bytes, picture& out, std::string& why);

// Writes the picture as a binary PPM; false when the file cannot be written.
bool save_ppm(const picture& p, const std::string& path);

}  // namespace window_test
