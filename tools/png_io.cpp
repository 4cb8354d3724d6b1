/*
 * Turns RGBA pictures into PNG bytes or files and reads PNG files back as RGBA. Writing goes
 * through libpng's low-level writer: the picture is checked, pointers to its rows are gathered,
 * and callbacks append the output to a vector that is saved once it is complete. Reading uses
 * libpng's simplified API, which converts the pixels to RGBA, after which a key colour may be made
 * transparent. Failures come back as false with a reason in `why`.
 */
#include "tools/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace media_tool {
namespace {

// Reaches append_bytes through libpng's io pointer. It borrows the vector, which must outlive the
// encoding.
struct png_sink {
  std::vector<std::uint8_t>* out;
};

void append_bytes(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<png_sink*>(png_get_io_ptr(png));
  sink->out->insert(sink->out->end(), data, data + size);
}

void no_flush(png_structp) {}

// Passed in place of libpng's default handler, which would print warnings to stderr.
void on_warning(png_structp, png_const_charp) {}

// Runs the libpng writer; kept free of objects with destructors because libpng reports errors
// with longjmp.
bool encode_rows(const rgba_image& image, png_bytep* rows, png_sink* sink, const char** why) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, on_warning);
  if (png == nullptr) {
    *why = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    *why = "out of memory";
    return false;
  }
  // Returns 0 when first called and nonzero when a later libpng call fails and jumps back here, so
  // it must come before those calls. png and info are not changed after it, which keeps their
  // values valid for the cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *why = "png encoder failed";
    return false;
  }
  png_set_write_fn(png, sink, append_bytes, no_flush);
  // Fixed settings: the same picture always compresses to the same bytes.
  png_set_compression_level(png, 9);
  png_set_compression_mem_level(png, 9);
  png_set_compression_strategy(png, 0);
  png_set_compression_window_bits(png, 15);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  // libpng keeps only the pointer to the row table, so the table and the pixels must stay alive
  // until png_write_png returns.
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encode_png(const rgba_image& image, std::vector<std::uint8_t>& out, std::string& why) {
  out.clear();
  // The byte count must match the size exactly, since the row pointers below rely on it: a 2 by 3
  // picture needs 24 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.bytes.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    why = "bad picture size";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.at(0, y));
  }
  png_sink sink{&out};
  const char* reason = "";
  if (!encode_rows(image, rows.data(), &sink, &reason)) {
    // An error can strike after some chunks were appended, so the partial output is dropped.
    out.clear();
    why = reason;
    return false;
  }
  return true;
}

bool write_png(const std::string& path, const rgba_image& image, std::string& why) {
  std::vector<std::uint8_t> bytes;
  // Encoding comes before fopen, so a picture that cannot be encoded leaves an existing file
  // untouched.
  if (!encode_png(image, bytes, why)) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                      std::fclose);
  if (!file) {
    why = "cannot create " + path;
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    why = "cannot write " + path;
    return false;
  }
  // Buffered data may reach the disk only at closing, so this result matters too. release() gives
  // up ownership first; otherwise the pointer's destructor would close the file a second time.
  if (std::fclose(file.release()) != 0) {
    why = "cannot write " + path;
    return false;
  }
  return true;
}

bool read_png(const std::string& path, colour_key key, rgba_image& out, bool& has_alpha,
              std::string& why) {
  out = rgba_image();
  has_alpha = false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    why = png.message[0] != '\0' ? png.message : "cannot read";
    png_image_free(&png);
    return false;
  }
  // Both flags describe the file itself and must be taken before png.format is overwritten with
  // the wanted RGBA layout.
  const bool colour = (png.format & PNG_FORMAT_FLAG_COLOR) != 0;
  has_alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // Tested before the pixels are allocated: at the limit of 8192 by 8192 they take 268,435,456
  // bytes.
  if (png.width == 0 || png.height == 0 || png.width > 8192 || png.height > 8192) {
    why = "bad picture size";
    png_image_free(&png);
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  rgba_image image(static_cast<int>(png.width), static_cast<int>(png.height));
  if (png_image_finish_read(&png, nullptr, image.bytes.data(), 0, nullptr) == 0) {
    why = png.message[0] != '\0' ? png.message : "cannot decode";
    png_image_free(&png);
    return false;
  }
  // Only the alpha of a key pixel is cleared; its colour bytes stay. The match is exact, so a font
  // pixel of 1/0/0 remains opaque.
  if (!has_alpha && colour) {
    const std::uint8_t r = key == colour_key::font ? 0 : 255;
    const std::uint8_t b = key == colour_key::font ? 0 : 128;
    for (std::size_t i = 0; i < image.bytes.size(); i += 4) {
      std::uint8_t* p = &image.bytes[i];
      if (p[0] == r && p[1] == 0 && p[2] == b) p[3] = 0;
    }
  }
  out = std::move(image);
  return true;
}

}  // namespace media_tool
