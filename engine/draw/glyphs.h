// Printing bytes with a bitmap font into a framebuffer, glyph run by glyph run.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/framebuffer.h"
#include "engine/draw/blend.h"
#include "engine/media/font.h"

namespace engine {

// Prints bytes with the font, top-left corner at (x, y): each code's cell (column code % 16, row
// code / 16), advancing by the cell width or, when proportional, by the code's measured width.
// Codes beyond the font's characters draw nothing and advance as the space does.
void draw_text_with(framebuffer& fb, const bitmap_font& font, std::string_view text, std::int64_t x,
                    std::int64_t y, bool proportional, blend_op blend);

}  // namespace engine
