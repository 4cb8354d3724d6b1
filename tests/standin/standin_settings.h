// The settings routine that the tests' stand-in programs share: the settings they chose and their
// name handed to the engine, as an application's settings routine does.
#pragma once

#include "engine/core/program.h"

namespace standin {

// A 480 x 640 window at 60 frames per second, windowed, pointer shown, not in debug mode.
project_settings_record window_settings();

// Writes `settings` into the engine's project settings and moves `name` into its application-name
// text.
void apply_settings(const project_settings_record& settings, const char* name);

}  // namespace standin
