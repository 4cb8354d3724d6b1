/*
 * Decodes the bytes of an XWD screenshot into 8-bit-per-channel pixels and writes such pictures
 * out as PPM. The parser reads the big-endian header first, rejects what it does not handle, and
 * checks all sizes against the input before it touches pixel data. Each pixel is then assembled in
 * the file's byte order and split by the colour masks, so the result does not depend on the
 * server's pixel layout.
 */
#include "xwd_image.h"

#include <array>
#include <bit>
#include <fstream>

namespace window_test {

namespace {

// These 100 bytes are the fixed part of the header; the header_size field may be larger, as the
// window's name follows them.
constexpr std::size_t header_words = 25;

// The caller makes sure that four bytes exist at `at`. The cast to unsigned char matters where
// char is signed: a byte of 0xFF would otherwise set all the higher bits.
std::uint32_t big_endian_word(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The channel under `mask`, scaled to 8 bits.
std::uint32_t channel(std::uint32_t value, std::uint32_t mask) {
  // An empty mask would give a shift of 32 below, which is undefined for a 32-bit value.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int width = std::popcount(mask);
  const std::uint32_t c = (value & mask) >> shift;
  if (width == 8) return c;
  const std::uint32_t max = (width >= 32) ? 0xFFFFFFFFu : ((1u << width) - 1);
  // Adding half of `max` rounds to nearest: with a 5-bit mask, 16 becomes (16 * 255 + 15) / 31 =
  // 132 and 31 becomes 255. The product is 64-bit because wide masks would overflow 32 bits.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(c) * 255 + max / 2) / max);
}

bool fail(std::string& why, const char* reason) {
  why = reason;
  return false;
}

}  // namespace

bool parse_xwd(const std::string& bytes, picture& out, std::string& why) {
  // Cleared before any check, so every failure leaves a picture of width 0.
  out = picture{};
  if (bytes.size() < header_words * 4) return fail(why, "shorter than the header");
  std::array<std::uint32_t, header_words> h{};
  for (std::size_t i = 0; i < header_words; ++i) h[i] = big_endian_word(bytes, i * 4);
  const std::uint32_t header_size = h[0], version = h[1], format = h[2];
  const std::uint32_t width = h[4], height = h[5], byte_order = h[7];
  const std::uint32_t bits_per_pixel = h[11], bytes_per_line = h[12], visual_class = h[13];
  const std::uint32_t red_mask = h[14], green_mask = h[15], blue_mask = h[16];
  const std::uint32_t colours = h[19];
  if (version != 7) return fail(why, "not version 7");
  if (format != 2) return fail(why, "not a ZPixmap");
  if (visual_class != 4 && visual_class != 5) return fail(why, "not true or direct colour");
  if (bits_per_pixel % 8 != 0 || bits_per_pixel < 8 || bits_per_pixel > 32) {
    return fail(why, "unsupported bits per pixel");
  }
  // The upper limit also keeps width * pixel_bytes below from overflowing.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) return fail(why, "bad size");
  const std::uint32_t pixel_bytes = bits_per_pixel / 8;
  if (bytes_per_line < width * pixel_bytes) return fail(why, "rows too short");
  // The colour table, 12 bytes an entry, lies between header and pixels even when the pixels do
  // not use it. The sums are 64-bit so that large header values cannot wrap round and pass the
  // length check.
  const std::uint64_t data_start = static_cast<std::uint64_t>(header_size) + 12ull * colours;
  const std::uint64_t data_size = static_cast<std::uint64_t>(bytes_per_line) * height;
  if (header_size < header_words * 4 || data_start + data_size > bytes.size()) {
    return fail(why, "cut short");
  }

  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + data_start;
  for (std::uint32_t y = 0; y < height; ++y) {
    const unsigned char* row = data + static_cast<std::size_t>(y) * bytes_per_line;
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + static_cast<std::size_t>(x) * pixel_bytes;
      // Builds the value from its most significant byte down: with byte order 0, the bytes 33 22
      // 11 00 (hex) give 0x00112233.
      std::uint32_t v = 0;
      for (std::uint32_t i = 0; i < pixel_bytes; ++i) {
        const std::uint32_t byte = byte_order == 0 ? p[pixel_bytes - 1 - i] : p[i];  // 0: LSB first
        v = (v << 8) | byte;
      }
      out.pixels[static_cast<std::size_t>(y) * width + x] =
          (channel(v, red_mask) << 16) | (channel(v, green_mask) << 8) | channel(v, blue_mask);
    }
  }
  return true;
}

bool save_ppm(const picture& p, const std::string& path) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  f << "P6\n" << p.width << ' ' << p.height << "\n255\n";
  for (const std::uint32_t px : p.pixels) {
    const char rgb[3] = {static_cast<char>((px >> 16) & 0xFF), static_cast<char>((px >> 8) & 0xFF),
                         static_cast<char>(px & 0xFF)};
    f.write(rgb, 3);
  }
  // A stream stays failed after its first error, so this one test covers the writes that have
  // failed up to here.
  return static_cast<bool>(f);
}

}  // namespace window_test
