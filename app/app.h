// The aspect-ratio calculator: its state and its routines, plain procedures over globals.
#pragma once

#include "app/build_info.h"
#include "app/layout.h"
#include "engine/engine.h"

// Field numbers held in selected_field.
inline constexpr Number field_none = 0;
inline constexpr Number field_x1 = 1;
inline constexpr Number field_y1 = 2;
inline constexpr Number field_x2 = 3;
inline constexpr Number field_y2 = 4;
inline constexpr Number field_leaving = 7;  // set by Enter; the next pass makes it 0

// The working state; static storage holds each at 0 before the engine runs.
extern Number source_width;      // X1
extern Number source_height;     // Y1
extern Number target_width;      // X2
extern Number target_height;     // Y2
extern Number ratio_multiplier;  // X1 / Y1 as the last drawing stored it
extern Number selected_field;    // which field takes typed input
extern Number mouse_x, mouse_y, mouse_left, mouse_right;

// The built-in common values and the pick-list tables read from them.
extern data_list app_data_list;
extern number_array width_table;
extern number_array height_table;
extern number_array aspect_x_table;
extern number_array aspect_y_table;
extern text_array aspect_name_table;

// The settings handed to the engine before its start-up.
void apply_project_settings();
// The main routine, called once after the start-up; it ends only inside end_program.
[[noreturn]] void app_main();
// These two and those of build_info.h, as the program's entry hands them to the engine.
extern const app_routines plurimetra_routines;

// X1 720, Y1 576, both targets 0, no field selected.
void set_default_values();
// Takes at most one typed character into the field's text and returns what the text then reads as.
Number edit_field_step(text_value& field_text);
// Draws every live widget of the frame over the background; returns 0.
Number draw_widgets();
// The stages of draw_widgets after the fields and the ratio box.
void draw_pick_lists();
void draw_instructions();
// Loads the media, draws the static layout once, grabs it as the background and fills the tables.
Number setup_screen();
// Gives the pick-list tables their sizes (start-up, before setup_screen).
void size_pick_list_tables();
// Reads the data list into the pick-list tables (the last stage of setup_screen).
void read_pick_list_tables();

// Prints a literal through a temporary text that lives for that one print.
void print_literal(const char* characters, Number x, Number y, Number proportional);
