// Frame fixtures and comparisons for the drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/media/font.h"
#include "engine/core/framebuffer.h"
#include "engine/media/image.h"

namespace draw_test {

engine::framebuffer make_frame(int w, int h, std::uint32_t fill = 0);
engine::image_rgba make_image(int w, int h, std::uint32_t fill = 0);

// Equal pixel for pixel (tolerance 0). On a mismatch names the first bad pixel and saves both
// frames as PPM files under the test's temporary folder.
testing::AssertionResult frames_equal(const engine::framebuffer& actual,
                                      const engine::framebuffer& expected, const std::string& name);

// Writes the frame as a binary PPM; returns the path.
std::string save_ppm(const engine::framebuffer& frame, const std::string& file_name);

}  // namespace draw_test
