/*
 * Drives the application through a list of scripted frames and collects what it leaves behind.
 * run_app clears the globals, hands the script to a headless host and copies the globals out at
 * each presented frame, so passes[i] belongs to script entry i. The small builders make such
 * entries, and the pixel helpers cut out regions of recorded frames and draw the text expected in
 * them.
 */
#include "tests/app/app_harness.h"

#include <filesystem>
#include <memory>

#include "engine/frame/frame.h"
#include "engine/frame/program_loop.h"
#include "engine/media/media.h"

namespace app_test {

namespace {
std::filesystem::path test_program_folder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// Back to the state of process start: static storage zero.
void zero_globals() {
  // The globals outlive a run, so without this a second run in the same process would start with
  // the first one's sizes and selection.
  source_width = source_height = target_width = target_height = 0;
  ratio_multiplier = selected_field = 0;
  mouse_x = mouse_y = mouse_left = mouse_right = 0;
}
}  // namespace

app_run run_app(const std::vector<engine::scripted_frame>& script, bool capture_frames,
                const std::string& executable_folder) {
  zero_globals();
  app_run run;
  engine::headless_options options;
  options.script = script;
  options.capture_frames = capture_frames;
  options.executable_folder = executable_folder;
  options.on_present = [&run](int) {
    // The order must follow pass_state's fields: the source size fills x1 and y1, the target size
    // x2 and y2.
    run.passes.push_back({source_width, source_height, target_width, target_height,
                          ratio_multiplier, selected_field, mouse_x, mouse_y, mouse_left,
                          last_error_code()});
  };
  run.status =
      engine::run_program(std::make_unique<engine::headless_host>(options, run.record),
                          plurimetra_routines);
  return run;
}

engine::scripted_frame idle() { return {}; }

engine::scripted_frame pointer(int x, int y, bool left_down) {
  engine::scripted_frame f;
  f.mouse_x = x;
  f.mouse_y = y;
  f.left = left_down ? 1 : 0;
  return f;
}

engine::scripted_frame typing(std::string bytes) {
  engine::scripted_frame f;
  f.typed = std::move(bytes);
  return f;
}

// The same key in consecutive entries counts as held, so a second press needs an entry without it
// in between.
engine::scripted_frame key(int scan_code) {
  engine::scripted_frame f;
  f.keys_down.push_back(scan_code);
  return f;
}

// Adds two entries, which shifts the pass index of whatever is appended next by two.
void click(std::vector<engine::scripted_frame>& script, int x, int y) {
  script.push_back(pointer(x, y, true));
  script.push_back(pointer(x, y, false));
}

void type_slowly(std::vector<engine::scripted_frame>& script, const std::string& bytes) {
  for (char c : bytes) script.push_back(typing(std::string(1, c)));
}

// Pixels come row by row, so two regions compare equal only if taken with the same w. With x 29, y
// 339 and w 120, pixel (31, 340) is at index 1 * 120 + 2 = 122.
std::vector<std::uint32_t> region(const engine::framebuffer& frame, int x, int y, int w, int h) {
  std::vector<std::uint32_t> out;
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) out.push_back(frame.at(col, row));
  return out;
}

std::vector<std::uint32_t> expected_text_on_black(const std::string& text, int x, int y, int w,
                                                  int h, const std::string& font_file) {
  // A finished run leaves the engine free: draw on its screen with the font loaded afresh.
  engine::reset_frame(480, 640);
  engine::reset_media();  // slot 0 current, holding the built-in font
  if (!font_file.empty()) load_font(text_value((test_program_folder() / font_file).string()), 0);
  set_alpha_mode(0);
  print_text(text_value(text), x + 1, y + 1, 0);
  // Copied out before the media reset, which keeps the font loaded here from staying in use
  // afterwards.
  std::vector<std::uint32_t> out = region(engine::screen(), x, y, w, h);
  engine::reset_media();
  return out;
}

}  // namespace app_test
