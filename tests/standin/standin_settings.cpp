#include "tests/standin/standin_settings.h"

#include <utility>

#include "engine/core/text.h"

namespace standin {

project_settings_record window_settings() {
  project_settings_record s;  // windowed, no debug mode, no multisampling by default
  s.window_width = 480;
  s.window_height = 640;
  s.frame_rate_limit = 60;
  s.pointer_hidden = 0;
  return s;
}

void apply_settings(const project_settings_record& settings, const char* name) {
  project_settings = settings;
  text_value text;
  text_from_cstring(text, name);
  // After the swap text holds the previous name, which is the one released.
  std::swap(app_name_text(), text);
  text_release(text);
}

}  // namespace standin
