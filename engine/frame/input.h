// Mouse and keyboard state, as the last poll saw it.
#pragma once

#include "engine/core/number.h"

// The pointer in whole pixels of the drawing area, clamped to 0..width and 0..height (both ends
// included), and the button states (1 down, 0 up).
void mouse_state(Number& x, Number& y, Number& left, Number& right);
// 1 while the key with this PC set-1 scan code (extended keys at 0x80 + code) is down, as the last
// keyboard poll in show_frame saw it; 0 otherwise and for codes outside 0..255.
Number key_down(Number scan_code);
// Non-zero: the system pointer shows and the mouse is no longer held by the window.
void show_system_pointer(Number on);

namespace engine {
// Input for a run with a drawing area of width x height: every key up, the clamp range set.
void reset_input(int width, int height);
// The keyboard and mouse poll of show_frame: takes the host's key state, which key_down reports
// until the next poll.
void poll_input();
// True when the last poll saw Escape, or either Alt key together with F4.
bool end_keys_down();
}  // namespace engine
