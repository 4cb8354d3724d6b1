// The queue of typed characters that the window fills and the application empties.
#pragma once

#include "engine/core/text.h"

// The oldest waiting typed character as a one-character text, taken out of the queue, or an empty
// text when none waits.
text_value read_typed_char();

namespace engine {
// How many characters may wait; one typed while the queue is full is lost.
inline constexpr int typed_queue_capacity = 16;
// Offers one typed byte to the queue: a carriage return becomes a line feed; 0 and the control
// codes 1-31 other than 8, 9 and 10 are dropped.
void queue_typed_char(unsigned char c);
void clear_typed_chars();
int typed_chars_waiting();
}  // namespace engine
