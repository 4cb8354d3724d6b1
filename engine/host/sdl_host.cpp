// The SDL2 window host: the window and its surface, keyboard and mouse, typed text, pacing.
#include "engine/host/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/end_signals.h"
#include "engine/host/sdl_scan_codes.h"
#include "engine/host/sdl_wait.h"
#include "engine/host/utf8_text.h"
#include "engine/core/messages.h"
#include "engine/core/typed_chars.h"
#include "engine/host/x11_errors.h"

namespace engine {
namespace {

void report_no_window(const char* what) {
  report_line(std::string("cannot open a window: ") + what + ": " + SDL_GetError());
}

class sdl_host final : public host {
 public:
  sdl_host() = default;
  // Every end of a run releases the host first. The destructor leaves SDL alone: it may run from
  // exit() inside an Xlib handler, in the middle of a request, where a teardown could not finish.
  ~sdl_host() override = default;
  sdl_host(const sdl_host&) = delete;
  sdl_host& operator=(const sdl_host&) = delete;

  const char* name() const override { return "sdl2"; }

  bool open(const project_settings_record& settings, const std::string& title) override {
    install_x11_error_handlers();
    // SIGINT and SIGTERM end the run in order, whenever they come: caught before SDL starts, so
    // that one during the start-up is not lost, and watched by the host's own waits.
    end_signals_.start();
    // The window surface without framebuffer acceleration is by far the cheapest way to show a
    // software framebuffer here (no GL upload and no renderer in between).
    if (!start_video(false)) return false;
    // With no display at all SDL falls back to a driver that shows nothing; the program would run
    // on unseen and could not be ended. Such a driver is taken only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool shows_nothing = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                     std::strcmp(driver, "dummy") == 0);
    if (shows_nothing && (asked == nullptr || std::strstr(asked, driver) == nullptr)) {
      report_line("cannot open a window: no display to show it on");
      release();
      return false;
    }
    width_ = static_cast<int>(settings.window_width);
    height_ = static_cast<int>(settings.window_height);
    debug_mode_ = settings.debug_mode != 0;
    const std::string caption = utf8_from_latin1(title);
    if (!make_window(caption)) return false;
    if (SDL_GetWindowSurface(window_) == nullptr) {
      // Some visuals have no direct window surface (10 bits a channel, or a palette). SDL decides
      // once per start of its video system whether a renderer serves the surface instead, so the
      // video system starts again with that allowed.
      const std::string direct_error = SDL_GetError();
      release();
      if (!start_video(true) || !make_window(caption)) return false;
      if (SDL_GetWindowSurface(window_) == nullptr) {
        report_line("cannot open a window: surface: " + direct_error + "; through a renderer: " +
                    SDL_GetError());
        release();
        return false;
      }
    }
    SDL_StartTextInput();
    input_wait_.attach(window_, end_signals_.fd());
    frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
    return true;
  }

  std::string executable_folder() const override {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return {};
    std::string dir(base);
    SDL_free(base);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }

  void set_title(const std::string& title) override {
    if (window_ != nullptr) SDL_SetWindowTitle(window_, utf8_from_latin1(title).c_str());
  }

  void show_pointer(bool on) override {
    SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
    if (window_ != nullptr) SDL_SetWindowGrab(window_, on ? SDL_FALSE : SDL_TRUE);
  }

  mouse_reading read_mouse() override {
    // Over the window (or dragging out of it, which keeps the mouse focus) SDL's own state
    // follows every motion event. Outside it, only the desktop-wide state knows where the
    // pointer is; SDL refreshes that one from device motion, so a pointer warped by a program
    // shows there once the device moves. The engine clamps either to the drawing area.
    int x = 0;
    int y = 0;
    Uint32 buttons = 0;
    if (window_ != nullptr && SDL_GetMouseFocus() == window_) {
      buttons = SDL_GetMouseState(&x, &y);
    } else {
      buttons = SDL_GetGlobalMouseState(&x, &y);
      int wx = 0;
      int wy = 0;
      if (window_ != nullptr) SDL_GetWindowPosition(window_, &wx, &wy);
      x -= wx;
      y -= wy;
    }
    // A press released again before this reading still counts as down once, so that a click
    // shorter than a frame is not lost.
    buttons |= pressed_buttons_;
    pressed_buttons_ = 0;
    mouse_reading m;
    m.x = x;
    m.y = y;
    m.left = (buttons & SDL_BUTTON_LMASK) != 0;
    m.right = (buttons & SDL_BUTTON_RMASK) != 0;
    return m;
  }

  void read_keys(key_states& keys) override {
    input_wait_.pump_if_pending();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    keys = latched_;
    latched_.fill(false);
    mark_held_keys(state, count, keys);
  }

  // Handles what the last pump brought: read_keys and the frame wait pump when there is input.
  void handle_messages() override { handle_queued_events(); }

  bool close_requested() const override { return close_ || end_signals_.came(); }
  bool paused() const override { return paused_; }

  void wait_for_messages() override {
    input_wait_.wait_for_input();
    input_wait_.pump();
    handle_queued_events();
  }

  void present(const framebuffer& frame) override {
    send_frame(frame);
  }

  // The window already shows these pixels (an exposed window is redrawn on its own), unless its
  // surface has been replaced since.
  void present_unchanged(const framebuffer& frame) override {
    if (surface_stale_ || !shown_) send_frame(frame);
  }

  void wait_next_frame(double frames_per_second) override {
    handle_messages();
    if (!(std::isfinite(frames_per_second) && frames_per_second > 0) || frequency_ <= 0) {
      have_deadline_ = false;
      return;
    }
    const double period = frequency_ / frames_per_second;
    const double now = counter();
    if (!have_deadline_) {
      deadline_ = now + period;
      have_deadline_ = true;
    } else {
      deadline_ += period;
      // After a stall (a pause, a slow frame) start afresh instead of rushing frames out.
      if (now > deadline_ + period) deadline_ = now;
    }
    // Sleep to the deadline, handling what arrives meanwhile.
    while (!close_requested() && input_wait_.sleep_until(static_cast<Uint64>(deadline_))) {
      input_wait_.pump();
      handle_queued_events();
    }
  }

  void release() override {
    input_wait_.detach();
    // Each handle is cleared before it is freed, so that a release entered again from inside
    // SDL's teardown (an exit from an X error handler) frees nothing twice.
    if (SDL_Window* window = std::exchange(window_, nullptr); window != nullptr) {
      SDL_StopTextInput();
      SDL_DestroyWindow(window);
    }
    if (std::exchange(initialised_, false)) SDL_Quit();
    last_.clear();
    last_.shrink_to_fit();
    shown_ = false;
    surface_stale_ = false;
  }

  [[noreturn]] void terminate(int status) override { std::exit(status); }

 private:
  // Starts SDL's video system, the hints set first (SDL_Quit clears them). `through_renderer`
  // lets SDL serve the window surface through a renderer when it has no direct one.
  bool start_video(bool through_renderer) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, through_renderer ? "1" : "0");
    // A utility left open must not keep the screen from blanking and locking, and has nothing to
    // ask of the compositor; SDL's defaults are made for full-screen games.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The host catches the signals to end itself (SDL would only look at them in a pump).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      report_no_window("video");
      return false;
    }
    initialised_ = true;
    return true;
  }

  // Makes the window, centred on the work area of the first display with the caption kept on
  // screen.
  bool make_window(const std::string& caption) {
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect work{};
    if (SDL_GetDisplayUsableBounds(0, &work) == 0 && work.w > 0 && work.h > 0) {
      x = work.x + std::max(0, (work.w - width_) / 2);
      y = work.y + std::max(0, (work.h - height_) / 2);
    }
    window_ = SDL_CreateWindow(caption.c_str(), x, y, width_, height_, SDL_WINDOW_SHOWN);
    if (window_ == nullptr) {
      report_no_window("window");
      release();
      return false;
    }
    window_id_ = SDL_GetWindowID(window_);
    return true;
  }

  double counter() const { return static_cast<double>(SDL_GetPerformanceCounter()); }

  // Handles the events SDL has queued, without pumping for more.
  void handle_queued_events() {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle_event(e);
  }

  void handle_event(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        close_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID == window_id_) handle_window_event(e.window.event);
        break;
      case SDL_TEXTINPUT:
        queue_text(e.text.text, sizeof e.text.text);
        break;
      case SDL_KEYDOWN:
        handle_key_down(e.key.keysym);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.windowID == window_id_ && e.button.button >= 1 && e.button.button <= 32) {
          pressed_buttons_ |= SDL_BUTTON(e.button.button);
        }
        break;
      default:
        break;
    }
  }

  void handle_window_event(Uint8 event) {
    switch (event) {
      case SDL_WINDOWEVENT_CLOSE:
        close_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (!debug_mode_) paused_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        paused_ = false;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        // An exposed window is redrawn at once, even while paused or when frames repeat.
        if (shown_) show_last_frame();
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        surface_stale_ = true;
        break;
      default:
        break;
    }
  }

  // Offers the Latin-1 characters of SDL's UTF-8 text (NUL-ended within `capacity`) to the
  // typed-character queue.
  static void queue_text(const char* text, std::size_t capacity) {
    for (const char c : typed_latin1_from_utf8({text, strnlen(text, capacity)})) {
      queue_typed_char(static_cast<unsigned char>(c));
    }
  }

  void handle_key_down(const SDL_Keysym& key) {
    // A key pressed and released between two polls still counts as down at the next poll.
    const std::uint8_t code = set1_code_of_sdl_scancode(static_cast<int>(key.scancode));
    if (code != 0) latched_[code] = true;
    // F4 pressed while Alt is held is Alt+F4 even when Alt is let go before the next poll.
    if (key.sym == SDLK_F4 && (key.mod & KMOD_ALT) != 0) {
      latched_[(key.mod & KMOD_LALT) != 0 ? left_alt_scan_code : right_alt_scan_code] = true;
    }
    // These never come as text input; key repeats type them again.
    switch (key.sym) {
      case SDLK_BACKSPACE:
        queue_typed_char(8);
        break;
      case SDLK_TAB:
        queue_typed_char(9);
        break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        queue_typed_char(13);
        break;
      default:
        break;
    }
  }

  // Shows the frame unless it repeats the one on screen. A window surface in the framebuffer's
  // own layout holds the frame on screen itself, so the frame is compared with it and copied
  // straight in; any other surface gets the frame converted from a copy kept in last_.
  void send_frame(const framebuffer& frame) {
    if (window_ == nullptr) return;
    if (frame.width != width_ || frame.height != height_ ||
        frame.pixels.size() != static_cast<std::size_t>(width_) * height_) {
      return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->w < width_ || surface->h < height_) return;
    if (holds_frame_layout(surface)) {
      if (!last_.empty()) {
        last_.clear();
        last_.shrink_to_fit();
      }
      if (!surface_stale_ && shown_ && surface_equals(surface, frame)) return;
      copy_rows(frame.pixels.data(), width_ * 4, surface);
      shown_ = true;
      update_surface();
      return;
    }
    if (!surface_stale_ && shown_ && frame.pixels == last_) return;
    last_ = frame.pixels;
    shown_ = true;
    show_last_frame();
  }

  // True when the surface's pixels are 0x00RRGGBB words that need no lock: the framebuffer's
  // layout, as an X11 window of 24-bit depth has it.
  bool holds_frame_layout(const SDL_Surface* surface) const {
    return surface->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(surface) &&
           surface->pitch >= width_ * 4 && surface->pitch % 4 == 0;
  }

  bool surface_equals(const SDL_Surface* surface, const framebuffer& frame) const {
    const auto row_bytes = static_cast<std::size_t>(width_) * 4;
    const auto* dst = static_cast<const Uint8*>(surface->pixels);
    if (static_cast<std::size_t>(surface->pitch) == row_bytes) {
      return std::memcmp(dst, frame.pixels.data(), row_bytes * height_) == 0;
    }
    for (int y = 0; y < height_; ++y) {
      if (std::memcmp(dst + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                      frame.pixels.data() + static_cast<std::size_t>(y) * width_, row_bytes) != 0) {
        return false;
      }
    }
    return true;
  }

  // Copies width_ x height_ pixels of 0x00RRGGBB into the surface, converting when its format
  // differs.
  void copy_rows(const std::uint32_t* pixels, int pitch, SDL_Surface* surface) const {
    SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_RGB888, pixels, pitch,
                      surface->format->format, surface->pixels, surface->pitch);
  }

  void update_surface() {
    SDL_UpdateWindowSurface(window_);
    surface_stale_ = false;
  }

  // Shows the last presented frame again (the window was exposed).
  void show_last_frame() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->w < width_ || surface->h < height_) return;
    if (last_.empty()) {
      // The surface holds the frame itself, unless it was made anew since.
      if (!surface_stale_) SDL_UpdateWindowSurface(window_);
      return;
    }
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) != 0) return;
    copy_rows(last_.data(), width_ * 4, surface);
    if (lock) SDL_UnlockSurface(surface);
    update_surface();
  }

  SDL_Window* window_ = nullptr;
  Uint32 window_id_ = 0;
  bool initialised_ = false;
  int width_ = 0;
  int height_ = 0;
  bool debug_mode_ = false;
  bool paused_ = false;
  bool close_ = false;

  key_states latched_{};
  Uint32 pressed_buttons_ = 0;  // buttons pressed since the last mouse reading

  std::vector<std::uint32_t> last_;  // the frame last presented, unless the surface holds it
  bool shown_ = false;
  bool surface_stale_ = false;

  end_signal_watch end_signals_;
  sdl_input_wait input_wait_;
  double frequency_ = 0;
  double deadline_ = 0;
  bool have_deadline_ = false;
};

}  // namespace

std::unique_ptr<host> make_sdl_host() { return std::make_unique<sdl_host>(); }

}  // namespace engine
