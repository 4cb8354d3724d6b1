// The application's main routine: the start-up sequence, then one frame per pass for ever.
#include "app/app.h"

namespace {
constexpr Number tab_scan_code = 15;

// Writes the value out as text, lets the number entry take one character, reads it back.
void edit_value(Number& value) {
  text_value text;
  text_from_number(text, value);
  value = edit_field_step(text);
  text_release(text);
}

// The selected field takes one typed character; a selected target recomputes the other target
// from the ratio the previous pass stored, typed character or not.
void field_input() {
  if (selected_field == field_x1) {
    edit_value(source_width);
  } else if (selected_field == field_y1) {
    edit_value(source_height);
  } else if (selected_field == field_x2) {
    edit_value(target_width);
    target_height = target_width / ratio_multiplier;
  } else if (selected_field == field_y2) {
    edit_value(target_height);
    target_width = ratio_multiplier * target_height;
  } else if (selected_field == field_leaving) {
    selected_field = field_none;
  } else {
    text_value dropped = read_typed_char();
    text_release(dropped);
  }
}

// One step per press of Tab. Every sum past the last field wraps to X1, so that Tab always lands
// on a field, also after Enter and Tab fell in one pass (7 + 1).
void tab_step(bool& tab_was_down) {
  const bool tab_down = key_down(tab_scan_code) != 0;
  if (tab_down && !tab_was_down) {
    selected_field = selected_field + 1;
    if (selected_field > field_y2) selected_field = field_x1;
  }
  tab_was_down = tab_down;
}
}  // namespace

void app_main() {
  set_default_values();
  text_value folder;
  text_from_cstring(folder, "Media");
  set_current_dir(folder);
  text_release(folder);
  show_system_pointer(1);

  // The start values again, after the folder and the pointer: the start-up sets them twice.
  source_width = 720;
  target_width = 0;
  target_height = 0;
  selected_field = field_none;
  source_height = 576;

  size_pick_list_tables();
  setup_screen();

  bool tab_was_down = false;
  for (;;) {
    mouse_state(mouse_x, mouse_y, mouse_left, mouse_right);
    field_input();
    tab_step(tab_was_down);
    draw_widgets();
    show_frame();
  }
}
