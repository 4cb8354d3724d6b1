// The drawing calls of a frame, recorded so that a frame drawn exactly like the one on screen is
// neither drawn nor sent again.
//
// While a frame repeats, call for call, the frame presented before it, its calls are only
// recorded: the screen still holds the presented pixels, which are what those calls would draw
// from the background again. The first call that differs (or any look at the screen) starts the
// frame properly: the screen is reset to the background and every recorded call drawn. An idle
// program thus costs no drawing and no full-frame copy or comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/draw/framebuffer.h"
#include "engine/draw/raster.h"

namespace engine {

struct draw_command {
  enum class kind : std::uint8_t { rect, triangles, sprite, text };
  kind what = kind::rect;
  blend_op op;
  blend_mode triangle_mode = blend_mode::opaque;  // triangles take their alpha from the vertices
  std::int64_t x = 0, y = 0, w = 0, h = 0;         // rect: the box; sprite and text: x and y
  std::uint32_t colour = 0;                        // rect
  int mode = 0;                                    // triangles: fan, separate or strip; text: by width
  const void* source = nullptr;                    // the font or the image
};

// Records one call and draws it, unless the frame so far repeats the presented one.
void submit_rect(const draw_command& c);
void submit_sprite(const draw_command& c, const image_rgba& image);
void submit_text(const draw_command& c, const bitmap_font& font, std::string_view text);
void submit_triangles(const draw_command& c, const poly_vertex* vertices, std::size_t count);

// The frame being built with every call so far drawn into it.
framebuffer& drawn_screen();
// True when the frame repeats the presented one call for call, from the same background and media:
// its pixels are those on screen.
bool frame_repeats_presented();
// After the frame has been presented: the next frame starts (logically) from the background.
void next_frame_recorded();
// The screen or the background was changed other than by recorded calls: the next frame cannot
// repeat the presented one.
void forget_presented_frame();
// A new screen: its black pixels are the frame's start, and nothing was presented from it.
void restart_recording();

}  // namespace engine
