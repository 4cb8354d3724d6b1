// The calculator's working state, its start values, and the print of a literal every stage uses.
#include "app/app.h"

Number source_width;
Number source_height;
Number target_width;
Number target_height;
Number ratio_multiplier;
Number selected_field;
Number mouse_x, mouse_y, mouse_left, mouse_right;

void set_default_values() {
  source_width = 720;
  source_height = 576;
  target_width = 0;
  target_height = 0;
  selected_field = field_none;
}

void print_literal(const char* characters, Number x, Number y, Number proportional) {
  text_value text;
  text_from_cstring(text, characters);
  print_text(text, x, y, proportional);
  text_release(text);
}
