// Runs the whole application on the headless host with scripted input, and records what each pass
// left in the globals.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"
#include "engine/core/framebuffer.h"
#include "engine/host/headless_host.h"

namespace app_test {

// The globals as one pass left them, read when its frame was presented.
struct pass_state {
  Number x1, y1, x2, y2, ratio, selected;
  Number mouse_x, mouse_y, mouse_left;
  int error_code;  // the engine's last-error code
};

struct app_run {
  engine::headless_record record;
  std::vector<pass_state> passes;
  int status = -1;
};

// Runs app_main from process-start state over the script; one pass per entry. The run takes
// `executable_folder` as the executable's (its Media folder is looked for there); empty: the
// test program's own folder, which holds a copy of the program's media.
app_run run_app(const std::vector<engine::scripted_frame>& script, bool capture_frames = true,
                const std::string& executable_folder = {});

// Script entries.
engine::scripted_frame idle();
engine::scripted_frame pointer(int x, int y, bool left_down);
engine::scripted_frame typing(std::string bytes);
engine::scripted_frame key(int scan_code);

// Script pieces: a click on (x, y) (button down for one pass, then up), typing one byte a pass.
void click(std::vector<engine::scripted_frame>& script, int x, int y);
void type_slowly(std::vector<engine::scripted_frame>& script, const std::string& bytes);

// Where the application's widgets stand.
inline constexpr int x1_box_x = 29, y1_box_y = 399, x2_box_x = 179, fields_top_y = 339;

// The pixels of a frame region, for comparisons.
std::vector<std::uint32_t> region(const engine::framebuffer& frame, int x, int y, int w, int h);
// The region as the engine draws `text` at (x + 1, y + 1) on black, opaque, in the font of
// `font_file` (relative to the test program's folder; empty: the built-in font): what a black
// field box showing that text holds.
std::vector<std::uint32_t> expected_text_on_black(const std::string& text, int x, int y, int w,
                                                  int h,
                                                  const std::string& font_file = "Media/sans.png");

}  // namespace app_test
