// Decoded images and the PNG loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Straight (not premultiplied) pixels 0xAARRGGBB, row-major.
struct image_rgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Limits on what one image may take; a file beyond them is refused.
inline constexpr int max_image_side = 8192;
inline constexpr std::size_t max_image_pixels = 16u * 1024 * 1024;
inline constexpr std::size_t max_png_file_bytes = 64u * 1024 * 1024;

// Colour keys, as 0x00RRGGBB: pixels of an RGB image equal to the key become fully transparent.
inline constexpr std::uint32_t font_colour_key = 0x000000;
inline constexpr std::uint32_t sprite_colour_key = 0xFF0080;

// Decodes a PNG with the file's own sample values (no gamma or colour-space conversion) and the
// transparency rules: RGBA and grey+alpha keep their alpha; palette images with transparency take
// it as alpha; RGB and palette images without it make the key colour transparent; plain greyscale
// is opaque. On failure returns false with a short reason, and `out` is left empty.
// Where the rules leave a case open: 16-bit samples keep their high byte, and the key is compared
// with the 8-bit values; an RGB image with a tRNS colour makes that colour (compared at the file's
// own depth) and the key colour transparent; a greyscale image ignores its tRNS; a palette image
// with tRNS takes no key, entries past the tRNS list being opaque. Only IHDR, PLTE, tRNS, IDAT and
// IEND are read. Refused: a bad CRC in a critical chunk (an ancillary chunk with one is dropped),
// a bad Adler-32, surplus data in the image stream, a palette index past the palette, a truncated
// file, and anything beyond the limits above.
bool decode_png(const std::uint8_t* data, std::size_t size, std::uint32_t colour_key,
                image_rgba& out, std::string& why);
// Reads a regular file of at most max_png_file_bytes and decodes it as decode_png does.
bool load_png_file(const std::string& path, std::uint32_t colour_key, image_rgba& out,
                   std::string& why);

}  // namespace engine
