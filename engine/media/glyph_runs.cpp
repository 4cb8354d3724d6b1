// Cutting a font image's cells into runs of visible pixels.
#include "engine/media/glyph_runs.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

using i64 = std::int64_t;

// Runs of one cell, cut to the image (a cell may reach past a hand-made image's edge).
void add_cell_runs(glyph_runs& g, const image_rgba& im, int code) {
  // With 8 x 8 cells, code 65 is column 1, row 4, so its cell starts at (8, 32).
  const i64 cx = i64{code % 16} * g.cell_width, cy = i64{code / 16} * g.cell_height;
  // Zero or negative when the cell starts at or past the edge; the loops below then add nothing.
  const i64 cols = std::min<i64>(g.cell_width, im.width - cx);
  const i64 rows = std::min<i64>(g.cell_height, im.height - cy);
  for (i64 dy = 0; dy < rows; ++dy) {
    const std::uint32_t* row =
        im.pixels.data() + static_cast<std::size_t>(cy + dy) * static_cast<std::size_t>(im.width) +
        static_cast<std::size_t>(cx);
    // The body advances dx itself, past one clear pixel or past a whole run.
    for (i64 dx = 0; dx < cols;) {
      if ((row[dx] >> 24) == 0) {
        ++dx;
        continue;
      }
      const i64 start = dx;
      while (dx < cols && (row[dx] >> 24) != 0) ++dx;
      // The run's place among all pixels is the count before its own length is added: runs of 3
      // and 2 pixels get 0 and 3. The source is an index, not a pointer, so it still holds after
      // the image is moved.
      g.runs.push_back({static_cast<int>(dy), static_cast<int>(start), static_cast<int>(dx - start),
                        static_cast<std::size_t>(row + start - im.pixels.data()), g.pixel_count});
      g.pixel_count += static_cast<std::size_t>(dx - start);
    }
  }
}

}  // namespace

glyph_runs cut_glyph_runs(const image_rgba& image, int cell_width, int cell_height,
                          int char_count) {
  glyph_runs g;
  g.image_width = image.width;
  g.image_height = image.height;
  g.cell_width = cell_width;
  g.cell_height = cell_height;
  g.char_count = char_count;
  const bool usable = image.width > 0 && image.height > 0 && cell_width > 0 && cell_height > 0 &&
                      image.pixels.size() >= static_cast<std::size_t>(image.width) *
                                                 static_cast<std::size_t>(image.height);
  // An unusable image or layout cuts no codes, but the loop below still fills the whole table.
  const int codes = usable ? std::clamp(char_count, 0, 256) : 0;
  for (int code = 0; code < 256; ++code) {
    // Written even for codes without a cell, whose range is then empty because the next entry is
    // equal.
    g.first[code] = g.runs.size();
    if (code < codes) add_cell_runs(g, image, code);
  }
  // Closes the range of code 255.
  g.first[256] = g.runs.size();
  return g;
}

}  // namespace engine
