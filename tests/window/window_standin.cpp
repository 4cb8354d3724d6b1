// A stand-in program for the window test: the real SDL2 host and program entry, with an app_main
// that paints what it reads so that a screenshot can tell it.
//
// The picture, 480 x 640 (pixels 0x00RRGGBB):
//   everywhere           0x203040, except
//   rows 600-639         a ramp: red = x / 2, green = 255 - y + 600, blue = 0x80
//   box "last"   (20,20) grey level of the last typed byte
//   box "count" (100,20) grey level of how many bytes were typed
//   box "sum"   (180,20) grey level of the sum of the typed bytes, modulo 256
//   box "keys"  (260,20) red: left Shift (0x2A) down, green: Up (0xC8) down,
//                        blue: right Ctrl (0x9D) down
//   box "mouse" (340,20) red: x / 2, green: y / 3, blue: 255 while the left button is down
// Each box is 60 x 60. One typed byte is taken per pass, as the application does.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/frame/frame.h"
#include "engine/frame/program_loop.h"
#include "engine/core/framebuffer.h"
#include "engine/frame/input.h"
#include "engine/core/program.h"
#include "engine/core/typed_chars.h"
#include "engine/host/sdl_host.h"
#include "tests/standin/standin_settings.h"

namespace {

std::uint32_t grey(unsigned level) {
  const std::uint32_t l = level & 0xFFu;
  return (l << 16) | (l << 8) | l;
}

std::uint32_t rgb(unsigned r, unsigned g, unsigned b) {
  return ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

void box(engine::framebuffer& f, int x0, int y0, std::uint32_t colour) {
  for (int y = y0; y < y0 + 60; ++y) {
    for (int x = x0; x < x0 + 60; ++x) f.at(x, y) = colour;
  }
}

void apply_project_settings() {
  project_settings_record settings = standin::window_settings();
  settings.pointer_hidden = 1;
  standin::apply_settings(settings, "WindowStandin");
}

[[noreturn]] void app_main() {
  show_system_pointer(1);
  unsigned last = 0;
  unsigned count = 0;
  unsigned sum = 0;
  for (;;) {
    const text_value c = read_typed_char();
    if (!c.empty()) {
      last = static_cast<unsigned char>(c.view()[0]);
      ++count;
      sum += last;
    }
    Number mx = 0, my = 0, left = 0, right = 0;
    mouse_state(mx, my, left, right);

    engine::framebuffer& f = engine::screen();
    std::fill(f.pixels.begin(), f.pixels.end(), 0x203040u);
    for (int y = 600; y < 640; ++y) {
      for (int x = 0; x < 480; ++x) {
        f.at(x, y) =
            rgb(static_cast<unsigned>(x / 2), static_cast<unsigned>(255 - (y - 600)), 0x80);
      }
    }
    box(f, 20, 20, grey(last));
    box(f, 100, 20, grey(count));
    box(f, 180, 20, grey(sum));
    box(f, 260, 20,
        rgb(key_down(0x2A) != 0 ? 255 : 0, key_down(0xC8) != 0 ? 255 : 0,
            key_down(0x9D) != 0 ? 255 : 0));
    box(f, 340, 20,
        rgb(static_cast<unsigned>(mx / 2), static_cast<unsigned>(my / 3), left != 0 ? 255 : 0));
    show_frame();
  }
}

}  // namespace

int main() {
  app_routines routines;
  routines.apply_project_settings = apply_project_settings;
  routines.app_main = app_main;
  return engine::run_program(engine::make_sdl_host(), routines);
}
