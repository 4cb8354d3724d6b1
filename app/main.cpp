// The program's entry: the engine runs the calculator's routines in an SDL2 window.
#include "app/app.h"
#include "engine/host/sdl_host.h"

int main() { return engine::run_program(engine::make_sdl_host(), plurimetra_routines); }
