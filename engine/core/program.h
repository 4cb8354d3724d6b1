// The program's settings, its end, the working directory and the platform query.
#pragma once

#include <string>

#include "engine/core/number.h"
#include "engine/core/text.h"

// The engine's start-up settings, written by the application before the window is made.
struct project_settings_record {
  Number window_width = 640;
  Number window_height = 480;
  Number frame_rate_limit = 60;  // frames per second at most; 0 or below means unpaced
  Number full_screen = 0;
  Number pointer_hidden = 0;  // 1: the system pointer starts hidden and the mouse held
  Number debug_mode = 0;      // 1: the loop is not paused while the window is inactive
  Number multisampling = 0;
};
extern project_settings_record project_settings;

// The engine's application-name text: the window's title, made empty on first use.
text_value& app_name_text();

// Makes `folder`, relative to the current working directory, the working directory: 1 on success;
// on failure 0 and last-error code 3.
Number set_current_dir(const text_value& folder);

// Ends the program: runs the shutdown once (quit hook, back to the executable's folder, the file
// channels closed, the engine's resources released) and ends the process, with status 0 for an
// orderly end or the code of a failed fatal check. A call made while the end is already under way
// returns at once.
void end_program();

// The engine's step of the shutdown that closes its eight file channels; its last action is the
// application's shutdown hook.
void close_file_channels();

// Answers a key, compared in upper case: "COMPILED", "HOSTID" and "VERSION" from the application's
// build-information routines (an empty text while none is handed over); "PLATFORM" the host's
// name ("sdl2" or "headless"); "EXEPATH" the executable's folder; "CURRENTDIR" the working
// directory. Any other key gives an empty text.
text_value platform_info_query(const text_value& key);

// Whole-pixel box test: 1 when the boxes share at least one column and one row. A width w above 0
// covers the columns x to x + w - 1, 0 the column x alone, below 0 the columns x + w + 1 to x;
// heights likewise. Arguments are truncated toward zero.
Number boxes_overlap(Number x1, Number y1, Number w1, Number h1, Number x2, Number y2, Number w2,
                     Number h2);

namespace engine {
// Sets the exit status the process ends with (a failed fatal check records its code here).
void set_pending_exit_status(int status);
// True from the first call of end_program on.
bool end_under_way();
// The folder of the executable, recorded at start-up.
const std::string& executable_dir();
void set_executable_dir(std::string dir);
// The shutdown step that frees the engine's resources (media, background, window); installed by
// the start-up, run by end_program before the process ends.
using shutdown_step = void (*)();
void set_resource_release(shutdown_step step);
// Back to the state of process start for a new run: error code 0, no end under way, exit status 0,
// an empty application-name text is kept as it is (the settings routine fills it).
void reset_program_state();
}  // namespace engine
