// The traced program's entry: the application in an SDL2 window whose presents are stamped.
#include "app/app.h"
#include "bench/traced_host.h"
#include "engine/frame/program_loop.h"
#include "engine/host/sdl_host.h"

int main() {
  return engine::run_program(figures::make_traced_host(engine::make_sdl_host()), plurimetra_routines);
}
