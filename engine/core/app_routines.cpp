// The application's routines as the program's entry handed them over.
#include "engine/core/app_routines.h"

namespace engine {

namespace {
app_routines handed_over;
}  // namespace

void set_app_routines(const app_routines& routines) { handed_over = routines; }
const app_routines& current_app_routines() { return handed_over; }

}  // namespace engine
