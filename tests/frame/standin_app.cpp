// The stand-in application and the run helper.
#include "standin_app.h"

#include <memory>
#include <utility>

#include "engine/frame/program_loop.h"
#include "engine/core/text.h"
#include "tests/standin/standin_settings.h"

namespace frame_test {

namespace {
// Counted outside run() because app_main never returns: the count has to be readable once the
// engine has ended the program from within a pass.
int passes_begun = 0;

void apply_project_settings() { ::standin::apply_settings(app().settings, app().name.c_str()); }

[[noreturn]] void app_main() {
  for (int pass = 0;; ++pass) {
    // Set before the body runs, so a pass that ends inside the body or in show_frame still counts;
    // ending in pass 0 gives 1.
    passes_begun = pass + 1;
    if (app().body) app().body(pass);
    show_frame();
  }
}

app_routines standin_routines() {
  app_routines routines;
  routines.apply_project_settings = apply_project_settings;
  routines.app_main = app_main;
  return routines;
}
}  // namespace

standin& app() {
  static standin s;
  return s;
}

project_settings_record default_settings() { return ::standin::window_settings(); }

run_result run(std::vector<engine::scripted_frame> script, std::function<void(int)> body,
               project_settings_record settings, engine::headless_options options) {
  app().settings = settings;
  app().body = std::move(body);
  passes_begun = 0;
  run_result result;
  // The body can read the record through this pointer while the run is going on. It is cleared
  // before result is handed to the caller, so it never points at a dead local.
  app().record = &result.record;
  options.script = std::move(script);
  result.status = engine::run_program(
      std::make_unique<engine::headless_host>(std::move(options), result.record),
      standin_routines());
  result.passes = passes_begun;
  // Drops the body's captures, which often refer to locals of the calling test.
  app().body = {};
  app().record = nullptr;
  return result;
}

engine::scripted_frame idle() { return {}; }

engine::scripted_frame keys(std::vector<int> codes) {
  engine::scripted_frame f;
  f.keys_down = std::move(codes);
  return f;
}

engine::scripted_frame typed(std::string bytes) {
  engine::scripted_frame f;
  f.typed = std::move(bytes);
  return f;
}

engine::scripted_frame pointer(int x, int y, int left, int right) {
  engine::scripted_frame f;
  f.mouse_x = x;
  f.mouse_y = y;
  f.left = left;
  f.right = right;
  return f;
}

}  // namespace frame_test
