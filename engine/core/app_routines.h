// The application's routines that the engine calls, handed to it by the program's entry.
#pragma once

#include "engine/core/text.h"

// A routine left null is skipped: its query answers an empty text, its step does nothing.
struct app_routines {
  void (*apply_project_settings)() = nullptr;     // before the engine's start-up
  void (*app_main)() = nullptr;                   // after the start-up; ends inside end_program
  text_value (*build_date_text)() = nullptr;      // platform_info_query("COMPILED")
  text_value (*build_host_id_text)() = nullptr;   // platform_info_query("HOSTID")
  text_value (*build_version_text)() = nullptr;   // platform_info_query("VERSION")
  void (*app_shutdown_hook)() = nullptr;          // last action of close_file_channels
};

namespace engine {
// Makes `routines` the ones the engine calls from now on (run_program does this first).
void set_app_routines(const app_routines& routines);
// The routines the engine calls; all null until set.
const app_routines& current_app_routines();
}  // namespace engine

// Optional hook found by name: defined by a program that wants a word at its end.
extern "C" void HOOK_ON_QUIT() __attribute__((weak));
