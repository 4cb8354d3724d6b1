// What the window stand-in shows for a given input, as the description at the top of
// window_standin.cpp lays it out.
#pragma once

#include "xwd_image.h"

namespace window_test {

inline const char* const standin_title = "WindowStandin";

// The input the stand-in has read so far.
struct shown_state {
  unsigned last = 0, count = 0, sum = 0;
  bool shift = false, up = false, right_ctrl = false;
  int mouse_x = 0, mouse_y = 0;
  bool left = false;

  void typed(unsigned byte) {
    last = byte;
    ++count;
    sum += byte;
  }
};

// The stand-in's picture for the state, 480 x 640.
picture expected_picture(const shown_state& s);

}  // namespace window_test
