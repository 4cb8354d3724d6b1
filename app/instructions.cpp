// The instructions panel: drawn additively, brighter while the pointer is in the lower area.
#include "app/app.h"

void draw_instructions() {
  using namespace layout;
  const box& area = panel_area;
  const bool over = boxes_overlap(mouse_x, mouse_y, 1, 1, area.x, area.y, area.w, area.h) != 0;
  set_alpha_mode(over ? panel_hover_alpha : panel_idle_alpha);
  draw_rect(underline.x, underline.y, underline.w, underline.h, underline_colour);
  print_literal(heading.text, heading.x, heading.y, 1);
  Number y = first_line_y;
  for (const char* line : instruction_lines) {
    print_literal(line, lines_x, y, 1);
    y += line_pitch;
  }
  set_alpha_mode(credit_alpha);
  print_literal(credit.text, credit.x, credit.y, 1);
}
