/*
 * Converts frames to and from PNG through libpng and the engine's own image loader. Writing sends
 * one RGB row at a time; reading drops the top byte of each pixel, so that a frame with that byte
 * zero survives the round trip unchanged.
 */
#include "tests/app/frame_png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/media/image.h"

namespace app_test {

bool write_frame_png(const engine::framebuffer& frame, const std::string& path) {
  // Closes the file on every return path, including those taken after a libpng error.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Also catches a failed png_create_write_struct, since info is then null too.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Built before setjmp, so that an error jump does not skip its construction or its destructor.
  std::vector<png_byte> row(static_cast<std::size_t>(frame.width) * 3);
  // With no error handler given, libpng reports a failure in any later call by jumping back here
  // with a nonzero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const std::uint32_t p = frame.at(x, y);
      // Pixels hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the casts cut off
      // the rest. 0x1E90FF gives the bytes 30, 144, 255.
      row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<png_byte>(p >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(p >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool read_frame_png(const std::string& path, engine::framebuffer& frame) {
  engine::image_rgba image;
  std::string why;
  // Only the colour is compared; the black key's transparency leaves black pixels black.
  if (!engine::load_png_file(path, engine::font_colour_key, image, why)) return false;
  frame.resize(image.width, image.height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) frame.pixels[i] = image.pixels[i] & 0xFFFFFFu;
  return true;
}

}  // namespace app_test
