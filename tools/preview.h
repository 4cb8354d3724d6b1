// A stand-in of the program's screen for judging the media by eye: the background, title, labels,
// boxes, list rows and instructions drawn in the program's blend modes.
#pragma once

#include "tools/png_io.h"

namespace media_tool {

struct preview_state {
  int hovered_row = 3;        // row of the widths list under the pointer, 0 for none
  bool panel_hovered = false;  // instructions at additive 0.4 instead of 0.1
};

// Composes the 480 by 640 window; `title` may be null.
rgba_image preview_screen(const rgba_image& font, const rgba_image* title,
                          const preview_state& state);
// The font sheet enlarged by `zoom` on a grey ground, to inspect single glyphs.
rgba_image preview_sheet(const rgba_image& font, int zoom);

}  // namespace media_tool
