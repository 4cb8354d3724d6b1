// Small PNG files made in the tests: encoded with libpng, or put together chunk by chunk when a
// file must be broken in a precise way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace media_test {

using bytes = std::vector<std::uint8_t>;

struct rgb {
  std::uint8_t r, g, b;
};

// What to encode: samples row by row, channels per pixel as the colour type has them, each at the
// bit depth (palette indices for palette images).
struct png_spec {
  int width = 1;
  int height = 1;
  int colour_type = 0;  // PNG_COLOR_TYPE_*
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<std::uint16_t> samples;
  std::vector<rgb> palette;
  std::vector<std::uint8_t> palette_alpha;  // tRNS of a palette image
  std::optional<std::uint16_t> trns_grey;
  std::optional<std::uint16_t> trns_r, trns_g, trns_b;  // tRNS of an RGB image
};

// The encoded file; fails the calling test (empty result) when libpng refuses the picture.
bytes encode_png(const png_spec& picture);

// One chunk: length, type, data and CRC.
bytes make_chunk(std::string_view type, const bytes& data);
// The eight signature bytes.
bytes png_signature();
// IHDR data for the fields given.
bytes ihdr_data(std::uint32_t width, std::uint32_t height, int bit_depth, int colour_type,
                int interlace = 0);
// zlib-compressed bytes, and back.
bytes zlib_compress(const bytes& raw);
bytes zlib_inflate(const bytes& stream);
// The file with `extra` appended to its inflated image data, compressed again into IDAT chunks of
// 8 KiB as encoders write them.
bytes with_surplus_image_data(const bytes& file, const bytes& extra);
// Bytes that barely compress.
bytes noise(std::size_t count, std::uint32_t seed = 12345);

struct chunk_at {
  std::size_t offset;  // of the length field
  std::uint32_t length;
  std::string type;
};
// The chunks of a file in order, stopping at the first that does not fit.
std::vector<chunk_at> list_chunks(const bytes& file);
// Offset of the first chunk of that type; fails the test when there is none.
std::size_t chunk_offset(const bytes& file, std::string_view type);
// Recomputes the CRC of the chunk whose length field is at `offset`.
void fix_crc(bytes& file, std::size_t offset);
// The file with `chunk` put just before the first chunk of type `before`.
bytes insert_chunk(const bytes& file, std::string_view before, const bytes& chunk);

bytes read_file(const std::string& path);
void write_file(const std::string& path, const bytes& data);

}  // namespace media_test
