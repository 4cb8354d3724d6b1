// The application's build information, which the engine's platform query answers, and the hook
// its shutdown runs last.
#pragma once

#include "engine/core/text.h"

text_value build_date_text();     // "COMPILED": "Mmm dd yyyy-hh:mm:ss", fixed by the build
text_value build_host_id_text();  // "HOSTID": eight digits fixed by the build
text_value build_version_text();  // "VERSION": "000.001"
void app_shutdown_hook();         // does nothing
