// PNG decoding through libpng: the file's own samples, reduced to 8 bits, in straight 0xAARRGGBB.
#include "engine/media/image.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace engine {
namespace {

// Deflate turns one input byte into at most 1032 output bytes (a 258-byte match in two bits), so
// image data needing more than that many times the bytes left in the file cannot be there: such
// a file is refused before its pixels are allocated.
constexpr std::uint64_t max_inflate_ratio = 1032;
// Only PLTE and tRNS are ever buffered whole (768 and 256 bytes); every other chunk is skipped.
// libpng also refuses an IDAT chunk longer than this and than the whole image's data.
constexpr png_alloc_size_t max_chunk_bytes = 64u * 1024;
constexpr png_uint_32 max_cached_chunks = 16;
// File bytes read once the last row's pixels are in: the end of the deflate stream (its last
// block, an Adler-32, perhaps an encoder's flush) and the IDAT chunk framing around it. libpng
// would inflate any surplus to its end before refusing it, which for a crafted 64 MiB file takes
// over a minute; past this bound the file is refused at once.
constexpr std::size_t max_trailing_idat_bytes = 64u * 1024;

// What libpng's callbacks share with the decoder. It lives across setjmp and longjmp, so it holds
// plain data only.
struct png_source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
  // Rows whose pixels are still to come, over every pass; at 0 the image data must end.
  std::uint64_t rows_left;
  // Where the stream stood when the last row's pixels were in.
  std::size_t image_end;
  char reason[80];
};

struct png_layout {
  png_uint_32 width;
  png_uint_32 height;
  int passes;
  int channels;     // after the transformations: 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA
  int colour_type;  // as the file has it
  bool has_trns;
  // A palette image's entries as 0xAARRGGBB, its tRNS or the key applied.
  int palette_size;
  std::array<std::uint32_t, 256> palette;
};

void set_reason(png_source& source, const char* why) {
  std::snprintf(source.reason, sizeof source.reason, "%s", why != nullptr ? why : "bad PNG");
}

void on_png_error(png_structp png, png_const_charp message) {
  set_reason(*static_cast<png_source*>(png_get_error_ptr(png)), message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void on_png_read(png_structp png, png_bytep out, png_size_t length) {
  auto& source = *static_cast<png_source*>(png_get_io_ptr(png));
  if (length > source.size - source.position) png_error(png, "truncated");
  if (source.rows_left == 0 &&
      source.position + length - source.image_end > max_trailing_idat_bytes)
    png_error(png, "too much image data");
  std::memcpy(out, source.data + source.position, length);
  source.position += length;
}

enum class alpha_rule { opaque, keep, key };

std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Runs once for each row whose pixels have just been inflated, before libpng finishes the stream.
void on_png_row(png_structp png, png_row_infop, png_bytep) {
  auto& source = *static_cast<png_source*>(png_get_io_ptr(png));
  if (source.rows_left > 0 && --source.rows_left == 0) source.image_end = source.position;
}

// Rows that carry pixels: every row, or for Adam7 the rows of each pass that has any columns.
std::uint64_t rows_with_pixels(png_uint_32 width, png_uint_32 height, bool interlaced) {
  if (!interlaced) return height;
  std::uint64_t rows = 0;
  for (int pass = 0; pass < 7; ++pass)
    if (PNG_PASS_COLS(width, pass) != 0) rows += PNG_PASS_ROWS(height, pass);
  return rows;
}

// A palette with tRNS takes its alpha (entries past the tRNS list opaque); without, the key.
void read_palette(png_structp png, png_infop info, std::uint32_t key, png_layout& layout) {
  png_colorp entries = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &entries, &count) == 0 || count < 1 || count > 256)
    png_error(png, "bad palette");
  png_bytep alpha = nullptr;
  int alpha_count = 0;
  png_color_16p unused = nullptr;
  if (layout.has_trns) png_get_tRNS(png, info, &alpha, &alpha_count, &unused);
  for (int i = 0; i < count; ++i) {
    const png_color& c = entries[i];
    const std::uint32_t rgb = std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    std::uint32_t a = alpha != nullptr && i < alpha_count ? alpha[i] : 255;
    if (!layout.has_trns && rgb == key) a = 0;
    layout.palette[i] = a << 24 | rgb;
  }
  layout.palette_size = count;
}

// Reads the header and the chunks before the image data and sets the transformations up.
// Refuses sizes beyond the limits, and data too short to hold the image.
bool read_layout(png_structp png, png_infop info, png_source& source, std::uint32_t key,
                 png_layout& layout) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;

  png_read_info(png, info);
  layout.width = png_get_image_width(png, info);
  layout.height = png_get_image_height(png, info);
  layout.colour_type = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (std::uint64_t{layout.width} * layout.height > max_image_pixels)
    png_error(png, "image too large");
  const std::uint64_t sample_bits =
      std::uint64_t{layout.width} * layout.height * png_get_channels(png, info) * depth;
  if (sample_bits / 8 > max_inflate_ratio * (source.size - source.position))
    png_error(png, "truncated");

  layout.has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (depth == 16) png_set_strip_16(png);
  switch (layout.colour_type) {
    case PNG_COLOR_TYPE_PALETTE:
      // Indexes are looked up here rather than by libpng, which lets an index past the palette
      // through as black.
      if (depth < 8) png_set_packing(png);
      read_palette(png, info, key, layout);
      break;
    case PNG_COLOR_TYPE_GRAY:
      if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
      break;
    case PNG_COLOR_TYPE_RGB:
      if (layout.has_trns) png_set_tRNS_to_alpha(png);
      break;
    default: break;
  }
  layout.passes = png_set_interlace_handling(png);
  png_set_read_user_transform_fn(png, on_png_row);
  source.rows_left = rows_with_pixels(layout.width, layout.height, layout.passes > 1);
  png_read_update_info(png, info);

  layout.channels = png_get_channels(png, info);
  if (png_get_bit_depth(png, info) != 8 || layout.channels < 1 || layout.channels > 4 ||
      png_get_rowbytes(png, info) != std::size_t{layout.width} * layout.channels)
    png_error(png, "unsupported format");
  return true;
}

// Reads every row of every pass into `pixels` (4 bytes a pixel, each row packed at its start),
// then the chunks up to IEND.
bool read_rows(png_structp png, png_source& source, const png_layout& layout,
               std::uint8_t* pixels) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;

  const std::size_t stride = std::size_t{layout.width} * 4;
  for (int pass = 0; pass < layout.passes; ++pass)
    for (png_uint_32 y = 0; y < layout.height; ++y) png_read_row(png, pixels + y * stride, nullptr);
  // The chunks after the image data may be of any size; only the image data is bounded.
  source.rows_left = ~std::uint64_t{0};
  png_read_end(png, nullptr);
  return true;
}

// Widens one row of `Channels` bytes a pixel, packed at the row's start, to 0xAARRGGBB in place,
// last pixel first so that no sample is overwritten before it is read.
template <int Channels>
void widen_row(std::uint32_t* row, std::size_t width, alpha_rule rule, std::uint32_t key) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(row);
  for (std::size_t x = width; x-- > 0;) {
    const std::uint8_t* p = bytes + x * Channels;
    std::uint32_t r = p[0], g = p[0], b = p[0], a = 255;
    if constexpr (Channels == 2) a = p[1];
    if constexpr (Channels >= 3) {
      g = p[1];
      b = p[2];
    }
    if constexpr (Channels == 4) a = p[3];
    if (rule == alpha_rule::opaque) a = 255;
    if (rule == alpha_rule::key && (r << 16 | g << 8 | b) == key) a = 0;
    row[x] = pack(a, r, g, b);
  }
}

// Looks one row of palette indexes up in place, last pixel first; false at an index past the
// palette.
bool widen_palette_row(std::uint32_t* row, std::size_t width, const png_layout& layout) {
  const auto* indexes = reinterpret_cast<const std::uint8_t*>(row);
  for (std::size_t x = width; x-- > 0;) {
    const int index = indexes[x];
    if (index >= layout.palette_size) return false;
    row[x] = layout.palette[index];
  }
  return true;
}

alpha_rule rule_for(const png_layout& layout) {
  switch (layout.colour_type) {
    case PNG_COLOR_TYPE_GRAY: return alpha_rule::opaque;
    case PNG_COLOR_TYPE_RGB:
      return alpha_rule::key;  // a tRNS colour is already alpha 0 in the fourth channel
    default: return alpha_rule::keep;
  }
}

// False when a palette index lies past the palette.
bool widen(std::vector<std::uint32_t>& pixels, const png_layout& layout, std::uint32_t key) {
  const alpha_rule rule = rule_for(layout);
  const std::size_t width = layout.width;
  for (std::size_t y = 0; y < layout.height; ++y) {
    std::uint32_t* row = pixels.data() + y * width;
    if (layout.colour_type == PNG_COLOR_TYPE_PALETTE) {
      if (!widen_palette_row(row, width, layout)) return false;
      continue;
    }
    switch (layout.channels) {
      case 1: widen_row<1>(row, width, rule, key); break;
      case 2: widen_row<2>(row, width, rule, key); break;
      case 3: widen_row<3>(row, width, rule, key); break;
      default: widen_row<4>(row, width, rule, key); break;
    }
  }
  return true;
}

// Reads a whole regular file of at most max_png_file_bytes.
bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below as not a file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = errno == ENOENT ? "file not found" : "cannot open";
    return false;
  }
  struct stat info {};
  bool ok = false;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "not a file";
  } else if (static_cast<std::uint64_t>(info.st_size) > max_png_file_bytes) {
    why = "file too large";
  } else {
    try {
      bytes.resize(static_cast<std::size_t>(info.st_size));
      std::size_t done = 0;
      ok = true;
      while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
          why = "read error";
          ok = false;
          break;
        }
        if (got == 0) break;  // shrank while being read: decode what is there
        done += static_cast<std::size_t>(got);
      }
      bytes.resize(done);
    } catch (const std::bad_alloc&) {
      why = "out of memory";
      ok = false;
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool decode_png(const std::uint8_t* data, std::size_t size, std::uint32_t colour_key,
                image_rgba& out, std::string& why) {
  out = image_rgba{};
  if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    why = "not a PNG";
    return false;
  }
  if (size > max_png_file_bytes) {
    why = "file too large";
    return false;
  }
  // The size is checked here as well as by libpng so that the reason names it: libpng's own
  // limit says only "Invalid IHDR data".
  if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
    const std::uint32_t width = png_get_uint_32(data + 16);
    const std::uint32_t height = png_get_uint_32(data + 20);
    if (width > max_image_side || height > max_image_side ||
        std::uint64_t{width} * height > max_image_pixels) {
      why = std::to_string(width) + " x " + std::to_string(height) + " pixels is over the limit";
      return false;
    }
  }

  png_source source{data, size, 0, ~std::uint64_t{0}, 0, {}};
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, on_png_error, on_png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    why = "out of memory";
    return false;
  }
  png_set_read_fn(png, &source, on_png_read);
  png_set_user_limits(png, max_image_side, max_image_side);
  png_set_chunk_malloc_max(png, max_chunk_bytes);
  png_set_chunk_cache_max(png, max_cached_chunks);
  // A bad CRC in IHDR, PLTE, IDAT or IEND refuses the file; an ancillary chunk with a bad CRC is
  // dropped. What libpng would only warn about (a bad Adler-32, surplus image data, a malformed
  // tRNS) refuses the file too.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_WARN_DISCARD);
  png_set_benign_errors(png, 0);
  // Every ancillary chunk but tRNS is skipped unread: no gamma, colour space, background, text
  // or profile is looked at.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);

  png_layout layout{};
  std::vector<std::uint32_t> pixels;
  const std::uint32_t key = colour_key & 0xFFFFFFu;
  bool ok = read_layout(png, info, source, key, layout);
  if (ok) {
    try {
      pixels.resize(std::size_t{layout.width} * layout.height);
    } catch (const std::bad_alloc&) {
      set_reason(source, "out of memory");
      ok = false;
    }
  }
  if (ok) ok = read_rows(png, source, layout, reinterpret_cast<std::uint8_t*>(pixels.data()));
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    why = source.reason;
    return false;
  }

  if (!widen(pixels, layout, key)) {
    why = "palette index out of range";
    return false;
  }
  out.width = static_cast<int>(layout.width);
  out.height = static_cast<int>(layout.height);
  out.pixels = std::move(pixels);
  return true;
}

bool load_png_file(const std::string& path, std::uint32_t colour_key, image_rgba& out,
                   std::string& why) {
  out = image_rgba{};
  std::vector<std::uint8_t> bytes;
  if (!read_file(path, bytes, why)) return false;
  return decode_png(bytes.data(), bytes.size(), colour_key, out, why);
}

}  // namespace engine
