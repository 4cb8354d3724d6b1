// libFuzzer entry for the PNG loader: decodes the input with each colour key and lays the result
// out as a font, checking that whatever is decoded is a whole, consistent image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/media/font.h"
#include "engine/media/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::uint32_t key : {engine::font_colour_key, engine::sprite_colour_key}) {
    engine::image_rgba image;
    std::string why;
    if (!engine::decode_png(data, size, key, image, why)) {
      if (why.empty() || !image.pixels.empty()) std::abort();
      continue;
    }
    if (image.width <= 0 || image.height <= 0 || image.width > engine::max_image_side ||
        image.height > engine::max_image_side ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
      std::abort();
    const engine::bitmap_font font = engine::make_font(std::move(image));
    for (int width : font.widths)
      if (width < 0 || width > font.cell_width) std::abort();
  }
  return 0;
}
