// The stand-in application and the run helper.
#include "standin_app.h"

#include <memory>
#include <utility>

#include "engine/core/app_hooks.h"
#include "engine/frame/program_loop.h"
#include "engine/core/text.h"

namespace frame_test {

namespace {
int passes_begun = 0;
}  // namespace

standin& app() {
  static standin s;
  return s;
}

project_settings_record default_settings() {
  project_settings_record s;
  s.window_width = 480;
  s.window_height = 640;
  s.frame_rate_limit = 60;
  s.full_screen = 0;
  s.pointer_hidden = 0;
  s.debug_mode = 0;
  s.multisampling = 0;
  return s;
}

run_result run(std::vector<engine::scripted_frame> script, std::function<void(int)> body,
               project_settings_record settings, engine::headless_options options) {
  app().settings = settings;
  app().body = std::move(body);
  passes_begun = 0;
  run_result result;
  app().record = &result.record;
  options.script = std::move(script);
  result.status = engine::run_program(
      std::make_unique<engine::headless_host>(std::move(options), result.record));
  result.passes = passes_begun;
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

void apply_project_settings() {
  project_settings = frame_test::app().settings;
  text_value name;
  text_from_cstring(name, frame_test::app().name.c_str());
  std::swap(app_name_text(), name);
  text_release(name);
}

void app_main() {
  for (int pass = 0;; ++pass) {
    frame_test::passes_begun = pass + 1;
    if (frame_test::app().body) frame_test::app().body(pass);
    show_frame();
  }
}
