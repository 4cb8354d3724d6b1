// Frames as PNG files: written for golden images and for the pictures a failed comparison leaves.
#pragma once

#include <string>

#include "engine/core/framebuffer.h"

namespace app_test {
// Writes the frame as an 8-bit RGB PNG; false when the file cannot be written.
bool write_frame_png(const engine::framebuffer& frame, const std::string& path);
// Reads a PNG written by write_frame_png back into a frame; false when it cannot.
bool read_frame_png(const std::string& path, engine::framebuffer& frame);
}  // namespace app_test
