// Where the calculator draws what, in one place: the window, the background (quads, title,
// separator, labels), the dimension fields and the ratio box, the pick lists and the instructions
// panel, with their colours and blend alphas. The application draws from it; the media tool
// composes its preview from it and measures the media against it.
#pragma once

#include <cstdint>

namespace layout {

// Positions are window pixels from the top-left corner; colours are packed as
// red + green * 256 + blue * 65536; a box is its top-left corner, width and height.
struct box {
  int x, y, w, h;
};

// A text and the top-left corner it is printed at.
struct placed_text {
  const char* text;
  int x, y;
};

inline constexpr int window_width = 480;
inline constexpr int window_height = 640;

// The background, drawn once by the set-up. Each quad is drawn as a fan of two triangles split
// along its vertex 1 to vertex 3 diagonal.
struct vertex {
  int x, y;
  std::uint32_t colour;
};
inline constexpr vertex upper_quad[] = {
    {0, 0, 0x0A001E}, {0, 440, 0x1E000A}, {480, 440, 0x0A0000}, {480, 0, 0x1E0A00}};
inline constexpr vertex lower_quad[] = {
    {0, 441, 0x1E000A}, {0, 640, 0x0A0000}, {480, 640, 0x0A001E}, {480, 441, 0x0A0000}};
// The title, the separator and the labels are drawn translucent at full alpha: each of their
// pixels blends by its own alpha.
inline constexpr double background_alpha = -1;
inline constexpr int title_x = 119;
inline constexpr int title_y = 4;
inline constexpr box separator{0, 441, 480, 1};
inline constexpr std::uint32_t separator_colour = 0x646400;
inline constexpr placed_text labels[] = {
    {"X1", 30, 323},
    {"Y1", 30, 383},
    {"X2", 180, 323},
    {"Y2", 180, 383},
    {"Ratio Multiplier", 330, 352},
    {"Pick X1", 61, 109},
    {"Pick Y1", 206, 109},
    {"Pick By Aspect", 347, 109},
};

// A dimension field. Its box is also its hit area; the one-pixel frame lies outside it, and the
// value is printed one pixel right of and below the box's corner.
struct field {
  box area;
  std::uint32_t highlight;  // outline colour while highlighted
  std::uint32_t normal;     // outline colour otherwise
};
inline constexpr field x1_field{{29, 339, 120, 20}, 0x32E6E6, 0x008282};
inline constexpr field y1_field{{29, 399, 120, 20}, 0xC8C832, 0x646428};
inline constexpr field x2_field{{179, 339, 120, 20}, 0x32C832, 0x007D00};
inline constexpr field y2_field{{179, 399, 120, 20}, 0x32C832, 0x007D00};
inline constexpr box ratio_box{329, 369, 120, 20};
inline constexpr std::uint32_t ratio_outline = 0x1E1E96;

// A pick list: its outline box with the black box one pixel inside, and its rows. Row i (from 1)
// prints its entry at y = row_pitch * i + text_offset; its hit area (hit_height high) and its
// hover bar (bar_height high) start at y = row_pitch * i + row_offset.
struct pick_list {
  box outline;
  std::uint32_t outline_colour;
  int rows;
  int text_x;
  int row_x;
  int row_w;  // of the hit area and the hover bar alike
  std::uint32_t hover_colour;
};
inline constexpr pick_list widths_list{{60, 125, 64, 184}, 0x008282, 12, 70, 61, 62, 0x32B4B4};
inline constexpr pick_list heights_list{{205, 125, 64, 184}, 0x646428, 12, 215, 206, 62, 0x96965A};
inline constexpr pick_list aspect_list{{346, 125, 72, 78}, 0x323264, 5, 352, 347, 70, 0x646496};
inline constexpr int row_pitch = 15;
inline constexpr int text_offset = 110;
inline constexpr int row_offset = 111;
inline constexpr int hit_height = 15;
inline constexpr int bar_height = 17;
inline constexpr double entry_alpha = -0.6;  // entries and hover bars, translucent

// The instructions panel, drawn additively: brighter while the pointer is over its area.
inline constexpr box panel_area{0, 481, 480, 159};
inline constexpr double panel_hover_alpha = 0.4;
inline constexpr double panel_idle_alpha = 0.1;
inline constexpr box underline{10, 459, 81, 1};
inline constexpr std::uint32_t underline_colour = 0xEBEBEB;
inline constexpr placed_text heading{"INSTRUCTIONS", 10, 445};
inline constexpr const char* instruction_lines[] = {
    "ENTER THE SOURCE WIDTH TO X1 AND THE SOURCE HEIGHT TO Y1.",
    "ALTERNATIVLY CHOOSE FROM THE `PICK` LISTS OF COMMON VALUES.",
    "ENTER A TARGET VALUE INTO EITHER X2 OR Y2.",
    "MISSING VALUE IS AUTOMATICALLY CALCULATED.",
    "RATIO MULTIPLIER IS SHOWN FOR INFORMATION ONLY AND CAN NOT BE EDITED.",
};
inline constexpr int lines_x = 10;
inline constexpr int first_line_y = 480;
inline constexpr int line_pitch = 20;
inline constexpr double credit_alpha = 0.7;
inline constexpr placed_text credit{"WRITTEN BY THE PLURIMETRA AUTHORS, 2026", 150, 600};

}  // namespace layout
