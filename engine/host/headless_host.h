// A host without a window, for tests and benchmarks: input is scripted per frame, time is
// virtual, and every presented frame may be captured.
//
// How the script meets the program: script[k] is the input that pass k of the application's loop
// sees. Entry 0 is delivered during the start-up, before app_main; entry k (k >= 1) by the
// show_frame that ends pass k-1: its pointer, buttons and keys at that show_frame's poll (so an
// Escape or Alt+F4 in entry k ends the run there, before the frame of pass k-1 is presented), its
// typed bytes, focus events and close at its message step (a close likewise ends the run before
// that frame is presented). Keys in entry 0 are seen by pass 0 alone; a close in entry 0 ends the
// run in the first show_frame.
// When the script is exhausted, the show_frame of the last pass presents its frame and the window
// closes during its wait (status 0): N entries give N passes and N presented frames.
// focus_lost pauses the loop (unless the settings' debug mode is on): while paused, each wait for
// messages takes the next entry (its pointer and buttons hold, its typed bytes are queued, its
// focus_gained resumes, its close ends the run; its keys are not polled), and a script that runs
// out while paused closes the window. Entries taken during a pause are not passes.
// The clock is virtual: no real waiting; virtual_ms grows by one frame time per wait.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/host.h"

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
  // The folder the run takes as the executable's (its working directory at start); empty: the
  // folder of the running executable.
  std::string executable_folder;
};

// What a headless run leaves behind for the test to read.
struct headless_record {
  std::vector<framebuffer> frames;  // every presented frame, when captured
  int frames_presented = 0;
  int frames_repeated = 0;          // of those, presented as equal to the frame before
  std::vector<std::string> titles;  // every title set, in order
  bool pointer_shown = false;
  bool window_open = false;
  int exit_status = -1;
  double virtual_ms = 0;            // virtual time waited in total
};

class headless_host final : public host {
 public:
  // The record must outlive the host.
  headless_host(headless_options options, headless_record& record);
  ~headless_host() override;
  headless_host(const headless_host&) = delete;
  headless_host& operator=(const headless_host&) = delete;

  const char* name() const override;
  std::string executable_folder() const override;
  bool open(const project_settings_record& settings, const std::string& title) override;
  void set_title(const std::string& title) override;
  void show_pointer(bool on) override;
  mouse_reading read_mouse() override;
  // The poll: takes the next script entry (see the top of this file).
  void read_keys(key_states& keys) override;
  void handle_messages() override;
  bool close_requested() const override;
  bool paused() const override;
  void wait_for_messages() override;
  void present(const framebuffer& frame) override;
  void present_unchanged(const framebuffer& frame) override;
  void wait_next_frame(double frames_per_second) override;
  void release() override;
  // Records the status, then throws program_ended (or ends the process with exit_for_real).
  [[noreturn]] void terminate(int status) override;

 private:
  struct impl;
  std::unique_ptr<impl> impl_;
};

}  // namespace engine
