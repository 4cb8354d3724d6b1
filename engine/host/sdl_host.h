// The SDL2 window host.
#pragma once

#include <memory>

#include "engine/core/host.h"

namespace engine {
std::unique_ptr<host> make_sdl_host();
}
