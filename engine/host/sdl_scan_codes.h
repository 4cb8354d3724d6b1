// SDL's keys by PC set-1 scan code, the numbering the engine's key state uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/host.h"

namespace engine {

// The set-1 codes of the two Alt keys.
inline constexpr std::size_t left_alt_scan_code = 0x38;
inline constexpr std::size_t right_alt_scan_code = 0xB8;

// The set-1 code of an SDL scancode; 0 for keys without one and for values out of range.
std::uint8_t set1_code_of_sdl_scancode(int scancode);

// Marks in `keys` every key that SDL's keyboard state (`count` entries, by SDL scancode) holds down.
void mark_held_keys(const std::uint8_t* sdl_state, int count, key_states& keys);

}  // namespace engine
