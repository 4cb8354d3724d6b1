// The program entry: the engine runs the application in an SDL2 window.
#include "engine/frame/program_loop.h"
#include "engine/host/sdl_host.h"

int main() { return engine::run_program(engine::make_sdl_host()); }
