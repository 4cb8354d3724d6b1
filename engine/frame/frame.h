// The frame's one owner: the screen, the background, the recorded calls; start, grab, present.
//
// While a frame repeats, call for call, the frame presented before it, its calls are only
// recorded: the screen still holds the presented pixels, which are what those calls would draw
// from the background again. The first call that differs (or any look at the screen) starts the
// frame properly: the screen is reset to the background and every recorded call drawn. An idle
// program thus costs no drawing and no full-frame copy or comparison.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/core/framebuffer.h"
#include "engine/draw/display_list.h"
#include "engine/draw/triangles.h"
#include "engine/media/font.h"
#include "engine/media/image.h"

// Copies the whole frame being built into the background image that starts every later frame.
void grab_background();

namespace engine {

class host;

// The frame being built, with every drawing call so far drawn into it: the one way to look at it.
// A caller may write it directly; the next frame then starts afresh from the background.
framebuffer& screen();
// The grabbed background, or null before grab_background.
const framebuffer* background_image();

// The frame being built takes a call: it is recorded and, unless the frame so far repeats the
// presented one, drawn at once. The record keeps the image or font alive; text and vertices are
// copied.
void record_rect(const draw_command& c);
void record_sprite(const draw_command& c, const std::shared_ptr<const image_rgba>& image);
void record_text(const draw_command& c, const std::shared_ptr<const bitmap_font>& font,
                 std::string_view text);
void record_triangles(const draw_command& c, const poly_vertex* vertices, std::size_t count);

// Shows the frame being built on the host (as unchanged when it repeats the presented one, from
// the same background and media), then starts the next frame, which begins as the background
// pixel for pixel (or black before a grab).
void present_frame(host& h);
// Starts the next frame without showing this one (nothing to show it on).
void drop_frame();

// A new screen, w x h and black, with no background and nothing recorded or presented (the
// engine's start-up).
void reset_frame(int w, int h);
// Forgets the background (the program's end frees it); later frames start black.
void release_background();

}  // namespace engine
