// The start-up settings handed to the engine before it makes the window.
#include <utility>

#include "app/app.h"

void apply_project_settings() {
  project_settings.window_width = layout::window_width;
  project_settings.window_height = layout::window_height;
  project_settings.frame_rate_limit = 60;
  project_settings.full_screen = 0;
  project_settings.pointer_hidden = 1;
  project_settings.debug_mode = 0;
  project_settings.multisampling = 0;

  // The name moves into the engine's own text; the temporary leaves with the old, empty contents.
  text_value name;
  text_from_cstring(name, "Plurimetra");
  std::swap(name, app_name_text());
  text_release(name);
}
