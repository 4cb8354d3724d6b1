// Mouse and keyboard state: the pointer read from the host at the call, the keys as show_frame's
// last poll saw them.
#include "engine/frame/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/host.h"

namespace {

struct input_state {
  engine::key_states keys{};
  int width = 0;
  int height = 0;
};

input_state& state() {
  static input_state s;
  return s;
}

// PC set-1 codes of the keys that end the program.
constexpr int scan_escape = 0x01;
constexpr int scan_left_alt = 0x38;
constexpr int scan_right_alt = 0xB8;
constexpr int scan_f4 = 0x3E;

}  // namespace

void mouse_state(Number& x, Number& y, Number& left, Number& right) {
  if (!engine::has_host()) {
    x = y = left = right = 0;
    return;
  }
  const engine::mouse_reading m = engine::current_host().read_mouse();
  const input_state& s = state();
  x = std::clamp(m.x, 0, std::max(s.width, 0));
  y = std::clamp(m.y, 0, std::max(s.height, 0));
  left = m.left ? 1 : 0;
  right = m.right ? 1 : 0;
}

Number key_down(Number scan_code) {
  // Truncated toward zero like every whole-number argument; NaN and infinities fail the range test.
  const double code = std::trunc(scan_code);
  if (!(code >= 0 && code <= 255)) return 0;
  return state().keys[static_cast<std::size_t>(code)] ? 1 : 0;
}

void show_system_pointer(Number on) {
  if (!engine::has_host()) return;
  engine::current_host().show_pointer(on != 0);
}

namespace engine {

void reset_input(int width, int height) {
  input_state& s = state();
  s.keys.fill(false);
  s.width = width;
  s.height = height;
}

void poll_input() {
  input_state& s = state();
  if (!has_host()) {
    s.keys.fill(false);
    return;
  }
  // The pointer is not sampled here: mouse_state reads it from the host at each call.
  current_host().read_keys(s.keys);
}

bool end_keys_down() {
  const key_states& k = state().keys;
  return k[scan_escape] || ((k[scan_left_alt] || k[scan_right_alt]) && k[scan_f4]);
}

}  // namespace engine
