// A host that passes every call to another and stamps the time of each present on descriptor 3,
// for the figures' frame pacing and start-up time.
#pragma once

#include <memory>

#include "engine/core/host.h"

namespace figures {

// Wraps `inner`: each present and present_unchanged, once done, writes the CLOCK_MONOTONIC time
// in nanoseconds as 8 native-endian bytes to descriptor 3, when the launcher left a pipe there.
std::unique_ptr<engine::host> make_traced_host(std::unique_ptr<engine::host> inner);

}  // namespace figures
