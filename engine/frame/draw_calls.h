// The application's drawing calls, recorded into the frame being built, and their drawing state.
// Every call clips to the frame; coordinates are pixels from the top-left corner, whole where the
// call takes whole pixels (truncated toward zero).
#pragma once

#include "engine/core/number.h"
#include "engine/core/text.h"
#include "engine/draw/blend.h"

// a = 0: opaque, alpha test on (pixels of alpha 0 are skipped), drawing alpha 1. a < 0: translucent
// (source alpha, one minus source alpha) with alpha |a|. a > 0: additive (source alpha, one),
// saturating, with alpha a. Taken in single precision; an alpha above 1 counts as 1.
void set_alpha_mode(Number a);
// Fills columns x to x + w - 1 and rows y to y + h - 1 with the packed colour at the drawing alpha.
void draw_rect(Number x, Number y, Number w, Number h, Number colour);
// Starts a batch of vertices: mode 0 a fan, 1 separate triangles, 2 a strip. Texture -1 means
// none; this engine draws every polygon untextured.
void begin_polygon(Number texture, Number mode);
// Adds a vertex at the pixel position (x, y) in the packed colour; u and v are unused.
void polygon_vertex(Number x, Number y, Number u, Number v, Number colour);
// Draws the batch: pixels whose centres lie inside each triangle, top-left rule on shared edges,
// vertex colours interpolated across each triangle, in the current alpha mode.
void end_polygon();
// Draws the slot's image at its own size with its top-left corner at (x, y); an empty slot draws
// nothing.
void draw_sprite(Number slot, Number x, Number y);
// Prints with the current font, top-left corner at (x, y) rounded up to whole pixels, in the
// font image's colours and the current alpha mode. Proportional 0 advances by the cell width,
// otherwise by each glyph's measured width.
void print_text(const text_value& text, Number x, Number y, Number proportional);

namespace engine {
// The drawing state set_alpha_mode sets; the calls take it as they are made.
drawing_state& drawing();
// Back to opaque, drawing alpha 1 (the end of every frame does this).
void reset_drawing_state();
// The drawing state reset and any polygon batch dropped (the start of a run).
void reset_draw_calls();
}  // namespace engine
