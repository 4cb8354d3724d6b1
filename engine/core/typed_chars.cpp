// The typed-character queue: a ring of 16 bytes that the window fills and the application empties.
#include "engine/core/typed_chars.h"

#include <array>
#include <string>

namespace {

std::array<unsigned char, engine::typed_queue_capacity> ring{};
int oldest = 0;
int waiting = 0;

}  // namespace

text_value read_typed_char() {
  if (waiting == 0) return {};
  const unsigned char c = ring[static_cast<std::size_t>(oldest)];
  oldest = (oldest + 1) % engine::typed_queue_capacity;
  --waiting;
  return text_value(std::string(1, static_cast<char>(c)));
}

namespace engine {

void queue_typed_char(unsigned char c) {
  if (c == '\r') c = '\n';
  if (c < 32 && c != '\b' && c != '\t' && c != '\n') return;
  if (waiting == typed_queue_capacity) return;  // full: this one is lost
  ring[static_cast<std::size_t>((oldest + waiting) % typed_queue_capacity)] = c;
  ++waiting;
}

void clear_typed_chars() {
  oldest = 0;
  waiting = 0;
}

int typed_chars_waiting() { return waiting; }

}  // namespace engine
