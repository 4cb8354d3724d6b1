// The instructions panel: drawn additively, brighter while the pointer is in the lower area.
#include "app/app.h"

namespace {
constexpr Number hover_alpha = 0.4;
constexpr Number idle_alpha = 0.1;
constexpr Number credit_alpha = 0.7;

const char* const instruction_lines[] = {
    "ENTER THE SOURCE WIDTH TO X1 AND THE SOURCE HEIGHT TO Y1.",
    "ALTERNATIVLY CHOOSE FROM THE `PICK` LISTS OF COMMON VALUES.",
    "ENTER A TARGET VALUE INTO EITHER X2 OR Y2.",
    "MISSING VALUE IS AUTOMATICALLY CALCULATED.",
    "RATIO MULTIPLIER IS SHOWN FOR INFORMATION ONLY AND CAN NOT BE EDITED.",
};
constexpr const char* credit_line = "WRITTEN BY THE PLURIMETRA AUTHORS, 2026";
}  // namespace

void draw_instructions() {
  const bool over = boxes_overlap(mouse_x, mouse_y, 1, 1, 0, 481, 480, 159) != 0;
  set_alpha_mode(over ? hover_alpha : idle_alpha);
  draw_rect(10, 459, 81, 1, 0xEBEBEB);
  print_literal("INSTRUCTIONS", 10, 445, 1);
  Number y = 480;
  for (const char* line : instruction_lines) {
    print_literal(line, 10, y, 1);
    y += 20;
  }
  set_alpha_mode(credit_alpha);
  print_literal(credit_line, 150, 600, 1);
}
