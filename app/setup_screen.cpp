// The one-time set-up: media, the static layout drawn once and grabbed as the background of every
// later frame, then the pick-list tables.
#include "app/app.h"

namespace {
constexpr Number font_slot = 7;
constexpr Number title_slot = 99;

void load_media() {
  text_value name;
  text_from_cstring(name, "sans.png");
  load_font(name, font_slot);
  text_release(name);
  text_from_cstring(name, "title.png");
  load_sprite(name, title_slot);
  text_release(name);
  select_font(font_slot);
}

void shaded_quad(const layout::vertex (&quad)[4]) {
  begin_polygon(-1, 0);
  for (const layout::vertex& v : quad) polygon_vertex(v.x, v.y, 0, 0, v.colour);
  end_polygon();
}
}  // namespace

Number setup_screen() {
  load_media();

  shaded_quad(layout::upper_quad);
  shaded_quad(layout::lower_quad);

  set_alpha_mode(layout::background_alpha);
  draw_sprite(title_slot, layout::title_x, layout::title_y);
  const layout::box& line = layout::separator;
  draw_rect(line.x, line.y, line.w, line.h, layout::separator_colour);
  for (const layout::placed_text& l : layout::labels) print_literal(l.text, l.x, l.y, 1);

  grab_background();
  read_pick_list_tables();
  select_font(font_slot);
  return 0;
}
