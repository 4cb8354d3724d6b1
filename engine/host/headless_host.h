// A host without a window, for tests and benchmarks: input is scripted per frame, time is
// virtual, and every presented frame may be captured.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/host/host.h"

namespace engine {

// The input that one frame's show_frame gathers. Fields hold until a later frame changes them
// (the pointer and buttons), or act once (keys listed as pressed stay down for that frame only
// unless listed again; typed bytes, focus and close events are delivered once).
struct scripted_frame {
  int mouse_x = -1;  // -1: keep the previous position
  int mouse_y = -1;
  int left = -1;  // -1 keep, 0 up, 1 down
  int right = -1;
  std::vector<int> keys_down;  // scan codes down during this frame's poll
  std::string typed;           // bytes, in order, as character messages
  bool focus_lost = false;
  bool focus_gained = false;
  bool close = false;
};

struct headless_options {
  std::vector<scripted_frame> script;
  // Keep a copy of every presented frame (for tests); off for soak runs and benchmarks.
  bool capture_frames = true;
  // End the process for real in terminate (for death tests of the program's end) instead of
  // unwinding back to run_program.
  bool exit_for_real = false;
  // Called after each frame is presented, with the frame's index (0 first).
  std::function<void(int)> on_present;
};

// What a headless run leaves behind for the test to read.
struct headless_record {
  std::vector<framebuffer> frames;  // every presented frame, when captured
  int frames_presented = 0;
  std::vector<std::string> titles;  // every title set, in order
  bool pointer_shown = false;
  bool window_open = false;
  int exit_status = -1;
  double virtual_ms = 0;            // virtual time waited in total
};

class headless_host final : public host {
 public:
  headless_host(headless_options options, headless_record& record);
  // ... the host interface, implemented in headless_host.cpp
 private:
  struct impl;
};

}  // namespace engine
