// Straight-alpha RGBA pictures and their PNG files, for the media tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media_tool {

// 8-bit RGBA, straight (not premultiplied) alpha, rows top to bottom.
struct rgba_image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;  // width * height * 4

  rgba_image() = default;
  rgba_image(int w, int h) : width(w), height(h), bytes(static_cast<std::size_t>(w) * h * 4, 0) {}
  // Precondition: 0 <= x < width, 0 <= y < height.
  std::uint8_t* at(int x, int y) { return &bytes[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* at(int x, int y) const {
    return &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
  }
  std::uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
};

// How a file's pixels become alpha when it carries none of its own.
enum class colour_key { font, sprite };

// Writes 8-bit RGBA with fixed settings and no time or text chunks, so equal pictures give
// equal files.
bool write_png(const std::string& path, const rgba_image& image, std::string& why);
// Encodes like write_png into memory.
bool encode_png(const rgba_image& image, std::vector<std::uint8_t>& out, std::string& why);
// Reads any PNG as RGBA: a file with alpha or transparency keeps it; an RGB or palette file
// without it makes the key colour (black for a font, 255/0/128 for a sprite) transparent; a
// greyscale file is opaque. `has_alpha` tells whether the file carried alpha of its own.
bool read_png(const std::string& path, colour_key key, rgba_image& out, bool& has_alpha,
              std::string& why);

}  // namespace media_tool
