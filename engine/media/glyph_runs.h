// A font's glyphs as runs of visible pixels, cut once when the font is made.
// Printing then touches only the pixels that show.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/media/image.h"

namespace engine {

struct glyph_runs {
  struct run {
    int dy;           // row within the cell
    int dx;           // first column within the cell
    int len;          // pixels, each of alpha above 0
    std::size_t src;  // index of its first pixel in the font image
    std::size_t at;   // index of its first pixel among the pixels of all runs, in order
  };
  std::vector<run> runs;
  std::array<std::size_t, 257> first{};  // code c's runs are runs[first[c]] to runs[first[c + 1]]
  std::size_t pixel_count = 0;           // of all runs together
  // The layout the runs were cut for: the image's size, the cell size and the number of codes.
  int image_width = 0, image_height = 0, cell_width = 0, cell_height = 0, char_count = 0;

  // True when the runs were cut from an image of this size with this layout, so that every run
  // lies inside the image.
  bool cut_for(const image_rgba& image, int cell_w, int cell_h, int chars) const {
    return image_width == image.width && image_height == image.height && cell_width == cell_w &&
           cell_height == cell_h && char_count == chars;
  }

  // What each run pixel adds when printed additively at one drawing alpha, filled by the drawing
  // code on first use: additive text is printed at a handful of alphas, over and over, and this
  // turns each of its pixels into one saturating add. Kept for a few alphas, replaced in turn. It
  // derives from the runs and the image alone, which do not change once the font is made, so it
  // never goes stale and may be filled through a const font.
  struct additive_pixels {
    std::uint32_t alpha8 = 256;  // none yet
    std::vector<std::uint32_t> add;
  };
  mutable std::array<additive_pixels, 4> additive;
  mutable std::size_t replace_next = 0;
};

// Cuts every cell of the image (column code % 16, row code / 16, cell_width x cell_height) into
// runs of pixels with alpha above 0, for codes below char_count (at most 256); cells reaching past
// the image's edge are cut to it.
glyph_runs cut_glyph_runs(const image_rgba& image, int cell_width, int cell_height, int char_count);

}  // namespace engine
