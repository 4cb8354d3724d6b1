// The program's run: the start-up, and the end of each pass of the application's loop.
#include "engine/frame/program_loop.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/app_routines.h"
#include "engine/core/host.h"
#include "engine/core/messages.h"
#include "engine/core/program.h"
#include "engine/core/typed_chars.h"
#include "engine/frame/draw_calls.h"
#include "engine/frame/frame.h"
#include "engine/frame/input.h"
#include "engine/media/media.h"

namespace {

// The frame-rate limit as the start-up read it from the settings.
double started_frame_rate = 60;

// A window side beyond this is refused: the framebuffer alone would take a gigabyte.
constexpr int max_window_side = 8192;

bool window_side(Number v, int& out) {
  const double t = std::trunc(v);
  if (!(t >= 1 && t <= max_window_side)) return false;
  out = static_cast<int>(t);
  return true;
}

std::string folder_of_running_executable() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

// The shutdown step that frees what the start-up took: media, the background, the window.
void release_resources() {
  engine::reset_media();
  engine::release_background();
  if (engine::has_host()) engine::current_host().release();
}

// Takes the host out again when run_program leaves by any way but the process's end.
struct host_removal {
  host_removal() = default;
  host_removal(const host_removal&) = delete;
  host_removal& operator=(const host_removal&) = delete;
  ~host_removal() {
    if (!engine::has_host()) return;
    engine::current_host().release();
    engine::remove_host();
  }
};

}  // namespace

void show_frame() {
  using namespace engine;
  if (!has_host()) {
    // Nothing to show the frame on: it is dropped, and the next one starts as usual.
    drop_frame();
    reset_drawing_state();
    return;
  }
  host& h = current_host();

  // end_program returns only when the end is already under way; show_frame then returns at once.
  if (h.paused() && !h.close_requested()) {
    const std::string name(app_name_text().view());
    h.set_title(name + " <pause>");
    while (h.paused() && !h.close_requested()) h.wait_for_messages();
    if (h.close_requested()) {
      end_program();
      return;
    }
    h.set_title(name);
  }
  if (h.close_requested()) {
    end_program();
    return;
  }

  poll_input();
  if (end_keys_down()) {
    end_program();
    return;
  }

  h.handle_messages();
  if (h.close_requested()) {
    end_program();
    return;
  }

  present_frame(h);

  h.wait_next_frame(started_frame_rate);
  if (h.close_requested()) {
    end_program();
    return;
  }
  reset_drawing_state();
}

namespace engine {

void reset_engine() {
  reset_program_state();
  clear_typed_chars();
  reset_media();
  reset_frame(0, 0);
  reset_draw_calls();
  reset_input(0, 0);
  started_frame_rate = 60;
}

int run_program(std::unique_ptr<host> h, const app_routines& app) {
  reset_engine();
  set_app_routines(app);
  if (app.apply_project_settings != nullptr) app.apply_project_settings();
  if (!h) {
    report_line("cannot open a window: no host");
    return 1;
  }
  const project_settings_record settings = project_settings;
  install_host(std::move(h));
  host_removal removal;
  host& hh = current_host();

  int width = 0;
  int height = 0;
  if (!window_side(settings.window_width, width) || !window_side(settings.window_height, height)) {
    char size[96];
    std::snprintf(size, sizeof size, "%g x %g", settings.window_width, settings.window_height);
    report_line(std::string("cannot open a window: size ") + size + " is out of range");
    return 1;
  }
  started_frame_rate = settings.frame_rate_limit;

  if (!hh.open(settings, std::string(app_name_text().view()))) return 1;

  std::string dir = hh.executable_folder();
  if (dir.empty()) dir = folder_of_running_executable();
  if (!dir.empty()) {
    // A folder that cannot be entered leaves the working directory as it was; nothing relies on
    // more than a best effort here.
    std::error_code ec;
    std::filesystem::current_path(dir, ec);
  }
  set_executable_dir(dir);

  // The drawing area takes the window's size.
  reset_frame(width, height);
  reset_input(width, height);
  poll_input();
  hh.handle_messages();
  if (settings.pointer_hidden != 0) hh.show_pointer(false);
  set_resource_release(&release_resources);

  try {
    // app_main ends only inside end_program; a missing or returning one ends the program as
    // closing the window would.
    if (app.app_main != nullptr) app.app_main();
    end_program();
  } catch (const program_ended& end) {
    return end.status;
  }
  return 0;  // end_program returned: the end was already under way
}

}  // namespace engine
