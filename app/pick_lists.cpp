// The three pick lists: common widths, common heights and aspect ratios. The row under the pointer
// gets a hover bar; while the left button is held on a row, that row is picked, every frame.
#include "app/app.h"

namespace {
struct pick_list {
  layout::pick_list place;
  void (*print_entry)(Number row, Number x, Number y);
  void (*pick)(Number row);
};

void print_number_entry(number_array& table, Number row, Number x, Number y) {
  text_value text;
  text_from_number(text, table[row]);
  print_text(text, x, y, 0);
  text_release(text);
}

void print_width(Number row, Number x, Number y) { print_number_entry(width_table, row, x, y); }
void print_height(Number row, Number x, Number y) { print_number_entry(height_table, row, x, y); }
void print_aspect(Number row, Number x, Number y) { print_text(aspect_name_table[row], x, y, 0); }

void pick_width(Number row) { source_width = width_table[row]; }
void pick_height(Number row) { source_height = height_table[row]; }
void pick_aspect(Number row) {
  source_width = aspect_x_table[row];
  source_height = aspect_y_table[row];
}

const pick_list lists[] = {
    {layout::widths_list, print_width, pick_width},
    {layout::heights_list, print_height, pick_height},
    {layout::aspect_list, print_aspect, pick_aspect},
};

void draw_list(const pick_list& list) {
  using namespace layout;
  const box& outline = list.place.outline;
  draw_rect(outline.x, outline.y, outline.w, outline.h, list.place.outline_colour);
  draw_rect(outline.x + 1, outline.y + 1, outline.w - 2, outline.h - 2, 0);
  set_alpha_mode(entry_alpha);
  for (Number i = 1; i <= list.place.rows; i += 1) {
    list.print_entry(i, list.place.text_x, row_pitch * i + text_offset);
    const Number row_top = row_pitch * i + row_offset;
    if (boxes_overlap(mouse_x, mouse_y, 1, 1, list.place.row_x, row_top, list.place.row_w,
                      hit_height) == 0) {
      continue;
    }
    draw_rect(list.place.row_x, row_top, list.place.row_w, bar_height, list.place.hover_colour);
    if (mouse_left != 0) {
      list.pick(i);
      target_width = 0;
      target_height = 0;
      selected_field = field_none;
    }
  }
}
}  // namespace

void draw_pick_lists() {
  // The widths list starts in the opaque mode the ratio box left; the others set it again after
  // the translucent rows of the list before them.
  bool first = true;
  for (const pick_list& list : lists) {
    if (!first) set_alpha_mode(0);
    first = false;
    draw_list(list);
  }
}
