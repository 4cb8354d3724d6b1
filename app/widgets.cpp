// The per-frame drawing: the four dimension fields and the ratio box, then the pick lists and the
// instructions panel, all over the background image.
#include "app/app.h"

namespace {
using layout::box;

struct field_look {
  Number number;  // the value selected_field holds while the field is selected
  Number* value;
  layout::field look;
};

const field_look fields[] = {
    {field_x1, &source_width, layout::x1_field},
    {field_y1, &source_height, layout::y1_field},
    {field_x2, &target_width, layout::x2_field},
    {field_y2, &target_height, layout::y2_field},
};

bool pointer_over(const box& b) { return boxes_overlap(mouse_x, mouse_y, 1, 1, b.x, b.y, b.w, b.h) != 0; }

// A box with a one-pixel frame: the grown outline rectangle, then the box itself in black over it.
void framed_box(const box& b, Number outline) {
  draw_rect(b.x - 1, b.y - 1, b.w + 2, b.h + 2, outline);
  draw_rect(b.x, b.y, b.w, b.h, 0);
}

// The field's value as a whole number; while selected, followed by the edit cursor, or the cursor
// alone for a value not above 0.
text_value field_text(const field_look& field) {
  const Number value = *field.value;
  if (selected_field != field.number) return format_number(0, 0, value);
  if (!(value > 0)) {
    text_value cursor;
    text_from_cstring(cursor, "_");
    return cursor;
  }
  text_value digits = format_number(0, 0, value);
  text_value with_cursor = text_concat_cstring(digits, "_");
  text_release(digits);
  return with_cursor;
}

// Selection by the held button, the framed box in its colour, and the value text inside it.
void field_step(const field_look& field) {
  const box& area = field.look.area;
  const bool highlighted = (pointer_over(area) && mouse_left != 0) || selected_field == field.number;
  if (highlighted) selected_field = field.number;
  framed_box(area, highlighted ? field.look.highlight : field.look.normal);

  text_value text = field_text(field);
  print_text(text, area.x + 1, area.y + 1, 0);
  text_release(text);
}

void ratio_step() {
  ratio_multiplier = source_width / source_height;
  set_alpha_mode(0);
  framed_box(layout::ratio_box, layout::ratio_outline);
  text_value text = format_number(3, 3, ratio_multiplier);
  print_text(text, layout::ratio_box.x + 1, layout::ratio_box.y + 1, 0);
  text_release(text);
}
}  // namespace

Number draw_widgets() {
  set_alpha_mode(0);
  for (const field_look& field : fields) field_step(field);
  ratio_step();
  draw_pick_lists();
  draw_instructions();
  return 0;
}
