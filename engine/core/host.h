// The one seam between the engine and the outside world: a window (SDL2) or a headless stand-in.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/framebuffer.h"
#include "engine/core/program.h"

namespace engine {

struct mouse_reading {
  int x = 0;  // drawing-area pixels, not yet clamped
  int y = 0;
  bool left = false;
  bool right = false;
};

// Key state by PC set-1 scan code; extended (E0) keys at 0x80 + code.
using key_states = std::array<bool, 256>;

class host {
 public:
  virtual ~host() = default;

  // "sdl2" or "headless".
  virtual const char* name() const = 0;
  // Makes the window from the settings, titled `title`. False when no window can be had; the
  // host has then written one line on standard error saying why.
  virtual bool open(const project_settings_record& settings, const std::string& title) = 0;
  // The folder of the running executable, without a trailing separator; "" lets the start-up
  // take the folder of /proc/self/exe.
  virtual std::string executable_folder() const { return {}; }
  virtual void set_title(const std::string& title) = 0;
  virtual void show_pointer(bool on) = 0;
  virtual mouse_reading read_mouse() = 0;
  virtual void read_keys(key_states& keys) = 0;

  // Handles waiting window messages: typed characters go to the typed-character queue, focus
  // events set the paused state, a close request is remembered.
  virtual void handle_messages() = 0;
  virtual bool close_requested() const = 0;
  // True between a real focus-lost event and the next focus gain (never in debug mode).
  virtual bool paused() const = 0;
  // Blocks until a message arrives, then handles it (used while paused).
  virtual void wait_for_messages() = 0;

  virtual void present(const framebuffer& frame) = 0;
  // Presents a frame known to equal the one presented last, pixel for pixel.
  virtual void present_unchanged(const framebuffer& frame) { present(frame); }
  // Waits for the next frame time of the given rate, handling messages meanwhile.
  virtual void wait_next_frame(double frames_per_second) = 0;

  // Frees the window and everything else the host holds.
  virtual void release() = 0;
  // The last step of the program's end: ends the process with the status (a headless host unwinds
  // back to run_program instead).
  [[noreturn]] virtual void terminate(int status) = 0;
};

// The host the engine talks to; set by run_program for the length of a run.
host& current_host();
bool has_host();
void install_host(std::unique_ptr<host> h);
void remove_host();

// What a headless host's terminate throws, so that the end of a run unwinds back to run_program.
struct program_ended {
  int status;
};

}  // namespace engine
