// The name the application gives itself, for the core tests: their programs name themselves as
// the application's settings routine does, so the engine's messages read as they do there.
#pragma once

#include "engine/core/program.h"
#include "engine/core/text.h"

namespace core_test {

inline void name_the_program() { text_from_cstring(app_name_text(), "Plurimetra"); }

}  // namespace core_test
