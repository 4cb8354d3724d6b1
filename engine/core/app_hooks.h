// The application's routines that the engine calls directly, bound when the program is built.
#pragma once

#include "engine/core/text.h"

void apply_project_settings();   // before the engine's start-up
[[noreturn]] void app_main();    // once, after the start-up; ends only inside end_program
text_value build_date_text();    // platform_info_query("COMPILED")
text_value build_host_id_text(); // platform_info_query("HOSTID")
text_value build_version_text(); // platform_info_query("VERSION")
void app_shutdown_hook();        // last action of close_file_channels

// Optional hook found by name: defined by a program that wants a word at its end.
extern "C" void HOOK_ON_QUIT() __attribute__((weak));
