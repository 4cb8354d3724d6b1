// The three pick lists: common widths, common heights and aspect ratios. The row under the pointer
// gets a hover bar; while the left button is held on a row, that row is picked, every frame.
#include "app/app.h"

namespace {
constexpr Number row_pitch = 15;
constexpr Number text_offset = 110;  // row i's entry text stands at y = 15 i + 110
constexpr Number row_offset = 111;   // and its hit area and hover bar start at y = 15 i + 111
constexpr Number hit_height = 15;
constexpr Number bar_height = 17;
constexpr Number entry_alpha = -0.6;

struct pick_list {
  Number outline_x, outline_y, outline_w, outline_h;
  Number outline_colour;
  Number rows;
  Number text_x;
  Number row_x;
  Number row_w;  // of the hit area and the hover bar alike
  Number hover_colour;
  void (*print_entry)(Number row, Number y);
  void (*pick)(Number row);
};

void print_number_entry(number_array& table, Number row, Number x, Number y) {
  text_value text;
  text_from_number(text, table[row]);
  print_text(text, x, y, 0);
  text_release(text);
}

void print_width(Number row, Number y) { print_number_entry(width_table, row, 70, y); }
void print_height(Number row, Number y) { print_number_entry(height_table, row, 215, y); }
void print_aspect(Number row, Number y) { print_text(aspect_name_table[row], 352, y, 0); }

void pick_width(Number row) { source_width = width_table[row]; }
void pick_height(Number row) { source_height = height_table[row]; }
void pick_aspect(Number row) {
  source_width = aspect_x_table[row];
  source_height = aspect_y_table[row];
}

const pick_list lists[] = {
    {60, 125, 64, 184, 0x008282, 12, 70, 61, 62, 0x32B4B4, print_width, pick_width},
    {205, 125, 64, 184, 0x646428, 12, 215, 206, 62, 0x96965A, print_height, pick_height},
    {346, 125, 72, 78, 0x323264, 5, 352, 347, 70, 0x646496, print_aspect, pick_aspect},
};

void draw_list(const pick_list& list) {
  draw_rect(list.outline_x, list.outline_y, list.outline_w, list.outline_h, list.outline_colour);
  draw_rect(list.outline_x + 1, list.outline_y + 1, list.outline_w - 2, list.outline_h - 2, 0);
  set_alpha_mode(entry_alpha);
  for (Number i = 1; i <= list.rows; i += 1) {
    list.print_entry(i, row_pitch * i + text_offset);
    const Number row_top = row_pitch * i + row_offset;
    if (boxes_overlap(mouse_x, mouse_y, 1, 1, list.row_x, row_top, list.row_w, hit_height) == 0) {
      continue;
    }
    draw_rect(list.row_x, row_top, list.row_w, bar_height, list.hover_colour);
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
