// The title picture: the program's name set in a bold face with a gradient fill, a dark outline
// and a soft shadow, over a thin tagline, on a transparent ground.
#pragma once

#include <string>

#include "tools/png_io.h"

namespace media_tool {

inline constexpr int title_picture_width = 242;
inline constexpr int title_picture_height = 100;

bool render_title(const std::string& font_dir, rgba_image& out, std::string& why);

}  // namespace media_tool
