// Font and sprite slots, and the loading calls that fill them.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/media/font.h"
#include "engine/media/image.h"
#include "engine/core/number.h"
#include "engine/core/text.h"

// Slot numbers are truncated toward zero; NaN, the infinities and numbers outside the range once
// truncated are bad slots. The file name is the text up to its first NUL.

// Sets code 0, makes the slot (0-31) the current font at once and loads the file, relative to the
// working directory, as a font image with the font colour key. When the file is missing or cannot
// be decoded, code 3, a line on standard error naming the file and the reason, and the slot gets
// the built-in font. A bad slot sets code 7 and does nothing.
void load_font(const text_value& file, Number slot);
// Sets code 0, empties the slot and loads the image with the sprite colour key; on failure code 3,
// a line on standard error naming the file and the reason, and the slot stays empty. A bad slot
// sets code 7.
void load_sprite(const text_value& file, Number slot);
// Makes the slot (0-31) the current font; a bad slot sets code 7 and changes nothing.
void select_font(Number slot);

namespace engine {
inline constexpr int font_slot_count = 32;
inline constexpr int sprite_slot_count = 1024;
// The current slot's font, or the built-in font when that slot is empty.
const std::shared_ptr<const bitmap_font>& current_font();
// The slot's image, or null when the slot is empty or out of range.
const std::shared_ptr<const image_rgba>& sprite_image(int slot);
// Grows with every change of any slot's contents.
std::uint64_t media_generation();
// Every font slot back to the built-in font, slot 0 current, every sprite slot empty.
void reset_media();
}  // namespace engine
