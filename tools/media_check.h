// Measures the media against the places where the program prints and draws them, so that a font
// or title that would overflow a box, overlap a row or vanish in a blend mode is refused.
#pragma once

#include <string>
#include <vector>

#include "tools/png_io.h"

namespace media_tool {

// Every limit the font breaks, one short line each; empty when it fits everywhere.
std::vector<std::string> check_font(const rgba_image& font);
// Every limit the title picture breaks; `has_alpha` tells whether its file carries alpha.
std::vector<std::string> check_title(const rgba_image& title, bool has_alpha);

}  // namespace media_tool
