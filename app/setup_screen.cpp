// The one-time set-up: media, the static layout drawn once and grabbed as the background of every
// later frame, then the pick-list tables.
#include "app/app.h"

namespace {
constexpr Number font_slot = 7;
constexpr Number title_slot = 99;

struct vertex {
  Number x, y, colour;
};

// Each quad is drawn as a fan of two triangles split along its vertex 1 to vertex 3 diagonal.
constexpr vertex upper_quad[] = {
    {0, 0, 0x0A001E}, {0, 440, 0x1E000A}, {480, 440, 0x0A0000}, {480, 0, 0x1E0A00}};
constexpr vertex lower_quad[] = {
    {0, 441, 0x1E000A}, {0, 640, 0x0A0000}, {480, 640, 0x0A001E}, {480, 441, 0x0A0000}};

struct label {
  const char* text;
  Number x, y;
};

constexpr label labels[] = {
    {"X1", 30, 323},
    {"Y1", 30, 383},
    {"X2", 180, 323},
    {"Y2", 180, 383},
    {"Ratio Multiplier", 330, 352},
    {"Pick X1", 61, 109},
    {"Pick Y1", 206, 109},
    {"Pick By Aspect", 347, 109},
};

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

void shaded_quad(const vertex (&quad)[4]) {
  begin_polygon(-1, 0);
  for (const vertex& v : quad) polygon_vertex(v.x, v.y, 0, 0, v.colour);
  end_polygon();
}
}  // namespace

Number setup_screen() {
  load_media();

  shaded_quad(upper_quad);
  shaded_quad(lower_quad);

  set_alpha_mode(-1);
  draw_sprite(title_slot, 119, 4);
  draw_rect(0, 441, 480, 1, 0x646400);
  for (const label& l : labels) print_literal(l.text, l.x, l.y, 1);

  grab_background();
  read_pick_list_tables();
  select_font(font_slot);
  return 0;
}
