// The program's run on a host: the start-up, and show_frame at the end of each pass.
#pragma once

#include <memory>

#include "engine/core/app_routines.h"

// Ends the pass's frame: waits while paused, polls keyboard and mouse, ends the program on Escape
// or Alt+F4, handles the window's messages (typed characters queued; a close ends the program),
// presents the frame, starts the next one from the background, waits for the next frame time
// while handling messages, and resets the drawing state.
void show_frame();

namespace engine {
class host;
// The program entry's work on the given host with the application's routines: they are handed to
// the engine, then apply_project_settings, the start-up (window from the settings, working
// directory = the executable's folder, input ready, default font), then app_main. Returns only on
// a headless host, once end_program has unwound back to it; the result is the exit status.
int run_program(std::unique_ptr<host> h, const app_routines& app);
// Every part of the engine's state back to that of a new run: the program's end and error code,
// typed characters, media slots, the frame (an empty screen until the window gives its size), the
// drawing state and polygon batch, input, the frame rate. run_program starts with this, before the
// settings routine runs.
void reset_engine();
}  // namespace engine
