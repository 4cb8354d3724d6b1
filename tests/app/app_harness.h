// Runs the whole application on the headless host with scripted input, and records what each pass
// left in the globals.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"
#include "engine/framebuffer.h"
#include "engine/host/headless_host.h"

namespace app_test {

// The globals as one pass left them, read when its frame was presented.
struct pass_state {
  Number x1, y1, x2, y2, ratio, selected;
  Number mouse_x, mouse_y, mouse_left;
};

struct app_run {
  engine::headless_record record;
  std::vector<pass_state> passes;
  int status = -1;
};

// Runs app_main from process-start state over the script; one pass per entry.
app_run run_app(const std::vector<engine::scripted_frame>& script, bool capture_frames = true);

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
// The region as the engine draws `text` in the application font at (x, y) on black, opaque: what a
// black field box showing that text holds.
std::vector<std::uint32_t> expected_text_on_black(const std::string& text, int x, int y, int w,
                                                  int h);

}  // namespace app_test
