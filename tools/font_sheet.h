// The program's bitmap font: ASCII rendered by FreeType into 16 by 8 cells of one picture.
#pragma once

#include <string>

#include "tools/png_io.h"

namespace media_tool {

struct font_sheet_style {
  std::string face_file = "DejaVuSansCondensed.ttf";  // inside the font folder
  // Digits come from the normal width, so that numbers fill their fixed cells evenly.
  std::string digit_face_file = "DejaVuSans.ttf";
  double pixel_size = 11.5;
  int cell_width = 9;
  int cell_height = 16;
  int baseline_row = 11;  // cell row that the baseline runs under
  double tone_gamma = 0.8;  // coverage to brightness: below 1 thickens light-on-dark strokes
  int min_cover = 12;       // coverage at or below this stays fully transparent
  double tracking = 0;      // added to each face advance
};

// Renders codes 33 to 126 white on transparent, each cell's column 0 being the pen. Alpha is all
// or nothing and the brightness carries the coverage, so that opaque printing (alpha test, pixels
// written as they are) on black is antialiased exactly as blended printing is. Fails when the
// face lacks a character or a glyph cannot be made to fit its cell.
bool render_font_sheet(const std::string& font_dir, const font_sheet_style& style,
                       rgba_image& out, std::string& why);

}  // namespace media_tool
