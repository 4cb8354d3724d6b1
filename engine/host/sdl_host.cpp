// The SDL2 window host: the window and its surface, keyboard and mouse, typed text, pacing.
// The only file of the engine that includes SDL.
#include "engine/host/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/typed_chars.h"

#ifdef PLURIMETRA_PRESENT_TRACE
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace engine {
namespace {

// ---- Present tracing: compiled in only for the traced build that the frame figures run --------
#ifdef PLURIMETRA_PRESENT_TRACE
// Writes the CLOCK_MONOTONIC time of every present step, in nanoseconds as 8 native-endian bytes,
// to descriptor 3 when the launcher left a pipe there. The pipe is made non-blocking: a reader that
// falls behind loses stamps instead of stalling the frames.
class present_trace {
 public:
  present_trace() {
    struct stat st{};
    if (::fstat(trace_fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
    ::fcntl(trace_fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(trace_fd, F_SETFL, ::fcntl(trace_fd, F_GETFL) | O_NONBLOCK);
    fd_ = trace_fd;
  }
  void stamp() {
    if (fd_ < 0) return;
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::uint64_t ns = static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
                             static_cast<std::uint64_t>(ts.tv_nsec);
    // Writes of 8 bytes to a pipe are atomic; a full pipe drops this stamp, a gone reader all.
    if (::write(fd_, &ns, sizeof ns) != static_cast<ssize_t>(sizeof ns) && errno != EAGAIN) {
      fd_ = -1;
    }
  }

 private:
  static constexpr int trace_fd = 3;
  int fd_ = -1;
};
#else
struct present_trace {
  void stamp() {}
};
#endif
// -------------------------------------------------------------------------------------------------

// PC set-1 scan codes of the keys SDL knows, extended (E0) keys at 0x80 + code, as DirectInput
// numbers them. Several SDL keys may share one code (the ISO '#' key sits where '\' is).
struct scan_pair {
  std::uint8_t set1;
  SDL_Scancode sdl;
};

constexpr scan_pair scan_table[] = {
    {0x01, SDL_SCANCODE_ESCAPE},
    {0x02, SDL_SCANCODE_1},
    {0x03, SDL_SCANCODE_2},
    {0x04, SDL_SCANCODE_3},
    {0x05, SDL_SCANCODE_4},
    {0x06, SDL_SCANCODE_5},
    {0x07, SDL_SCANCODE_6},
    {0x08, SDL_SCANCODE_7},
    {0x09, SDL_SCANCODE_8},
    {0x0A, SDL_SCANCODE_9},
    {0x0B, SDL_SCANCODE_0},
    {0x0C, SDL_SCANCODE_MINUS},
    {0x0D, SDL_SCANCODE_EQUALS},
    {0x0E, SDL_SCANCODE_BACKSPACE},
    {0x0F, SDL_SCANCODE_TAB},
    {0x10, SDL_SCANCODE_Q},
    {0x11, SDL_SCANCODE_W},
    {0x12, SDL_SCANCODE_E},
    {0x13, SDL_SCANCODE_R},
    {0x14, SDL_SCANCODE_T},
    {0x15, SDL_SCANCODE_Y},
    {0x16, SDL_SCANCODE_U},
    {0x17, SDL_SCANCODE_I},
    {0x18, SDL_SCANCODE_O},
    {0x19, SDL_SCANCODE_P},
    {0x1A, SDL_SCANCODE_LEFTBRACKET},
    {0x1B, SDL_SCANCODE_RIGHTBRACKET},
    {0x1C, SDL_SCANCODE_RETURN},
    {0x1D, SDL_SCANCODE_LCTRL},
    {0x1E, SDL_SCANCODE_A},
    {0x1F, SDL_SCANCODE_S},
    {0x20, SDL_SCANCODE_D},
    {0x21, SDL_SCANCODE_F},
    {0x22, SDL_SCANCODE_G},
    {0x23, SDL_SCANCODE_H},
    {0x24, SDL_SCANCODE_J},
    {0x25, SDL_SCANCODE_K},
    {0x26, SDL_SCANCODE_L},
    {0x27, SDL_SCANCODE_SEMICOLON},
    {0x28, SDL_SCANCODE_APOSTROPHE},
    {0x29, SDL_SCANCODE_GRAVE},
    {0x2A, SDL_SCANCODE_LSHIFT},
    {0x2B, SDL_SCANCODE_BACKSLASH},
    {0x2B, SDL_SCANCODE_NONUSHASH},
    {0x2C, SDL_SCANCODE_Z},
    {0x2D, SDL_SCANCODE_X},
    {0x2E, SDL_SCANCODE_C},
    {0x2F, SDL_SCANCODE_V},
    {0x30, SDL_SCANCODE_B},
    {0x31, SDL_SCANCODE_N},
    {0x32, SDL_SCANCODE_M},
    {0x33, SDL_SCANCODE_COMMA},
    {0x34, SDL_SCANCODE_PERIOD},
    {0x35, SDL_SCANCODE_SLASH},
    {0x36, SDL_SCANCODE_RSHIFT},
    {0x37, SDL_SCANCODE_KP_MULTIPLY},
    {0x38, SDL_SCANCODE_LALT},
    {0x39, SDL_SCANCODE_SPACE},
    {0x3A, SDL_SCANCODE_CAPSLOCK},
    {0x3B, SDL_SCANCODE_F1},
    {0x3C, SDL_SCANCODE_F2},
    {0x3D, SDL_SCANCODE_F3},
    {0x3E, SDL_SCANCODE_F4},
    {0x3F, SDL_SCANCODE_F5},
    {0x40, SDL_SCANCODE_F6},
    {0x41, SDL_SCANCODE_F7},
    {0x42, SDL_SCANCODE_F8},
    {0x43, SDL_SCANCODE_F9},
    {0x44, SDL_SCANCODE_F10},
    {0x45, SDL_SCANCODE_NUMLOCKCLEAR},
    {0x46, SDL_SCANCODE_SCROLLLOCK},
    {0x47, SDL_SCANCODE_KP_7},
    {0x48, SDL_SCANCODE_KP_8},
    {0x49, SDL_SCANCODE_KP_9},
    {0x4A, SDL_SCANCODE_KP_MINUS},
    {0x4B, SDL_SCANCODE_KP_4},
    {0x4C, SDL_SCANCODE_KP_5},
    {0x4D, SDL_SCANCODE_KP_6},
    {0x4E, SDL_SCANCODE_KP_PLUS},
    {0x4F, SDL_SCANCODE_KP_1},
    {0x50, SDL_SCANCODE_KP_2},
    {0x51, SDL_SCANCODE_KP_3},
    {0x52, SDL_SCANCODE_KP_0},
    {0x53, SDL_SCANCODE_KP_PERIOD},
    {0x54, SDL_SCANCODE_SYSREQ},
    {0x56, SDL_SCANCODE_NONUSBACKSLASH},
    {0x57, SDL_SCANCODE_F11},
    {0x58, SDL_SCANCODE_F12},
    {0x59, SDL_SCANCODE_KP_EQUALS},
    {0x5C, SDL_SCANCODE_INTERNATIONAL6},
    {0x64, SDL_SCANCODE_F13},
    {0x65, SDL_SCANCODE_F14},
    {0x66, SDL_SCANCODE_F15},
    {0x67, SDL_SCANCODE_F16},
    {0x68, SDL_SCANCODE_F17},
    {0x69, SDL_SCANCODE_F18},
    {0x6A, SDL_SCANCODE_F19},
    {0x6B, SDL_SCANCODE_F20},
    {0x6C, SDL_SCANCODE_F21},
    {0x6D, SDL_SCANCODE_F22},
    {0x6E, SDL_SCANCODE_F23},
    {0x70, SDL_SCANCODE_INTERNATIONAL2},
    {0x73, SDL_SCANCODE_INTERNATIONAL1},
    {0x76, SDL_SCANCODE_F24},
    {0x79, SDL_SCANCODE_INTERNATIONAL4},
    {0x7B, SDL_SCANCODE_INTERNATIONAL5},
    {0x7D, SDL_SCANCODE_INTERNATIONAL3},
    {0x7E, SDL_SCANCODE_KP_COMMA},
    // Extended keys.
    {0x90, SDL_SCANCODE_AUDIOPREV},
    {0x99, SDL_SCANCODE_AUDIONEXT},
    {0x9C, SDL_SCANCODE_KP_ENTER},
    {0x9D, SDL_SCANCODE_RCTRL},
    {0xA0, SDL_SCANCODE_AUDIOMUTE},
    {0xA1, SDL_SCANCODE_CALCULATOR},
    {0xA2, SDL_SCANCODE_AUDIOPLAY},
    {0xA4, SDL_SCANCODE_AUDIOSTOP},
    {0xAE, SDL_SCANCODE_VOLUMEDOWN},
    {0xB0, SDL_SCANCODE_VOLUMEUP},
    {0xB2, SDL_SCANCODE_AC_HOME},
    {0xB5, SDL_SCANCODE_KP_DIVIDE},
    {0xB7, SDL_SCANCODE_PRINTSCREEN},
    {0xB8, SDL_SCANCODE_RALT},
    {0xC5, SDL_SCANCODE_PAUSE},
    {0xC7, SDL_SCANCODE_HOME},
    {0xC8, SDL_SCANCODE_UP},
    {0xC9, SDL_SCANCODE_PAGEUP},
    {0xCB, SDL_SCANCODE_LEFT},
    {0xCD, SDL_SCANCODE_RIGHT},
    {0xCF, SDL_SCANCODE_END},
    {0xD0, SDL_SCANCODE_DOWN},
    {0xD1, SDL_SCANCODE_PAGEDOWN},
    {0xD2, SDL_SCANCODE_INSERT},
    {0xD3, SDL_SCANCODE_DELETE},
    {0xDB, SDL_SCANCODE_LGUI},
    {0xDC, SDL_SCANCODE_RGUI},
    {0xDD, SDL_SCANCODE_APPLICATION},
    {0xDE, SDL_SCANCODE_POWER},
    {0xDF, SDL_SCANCODE_SLEEP},
    {0xE5, SDL_SCANCODE_AC_SEARCH},
    {0xE6, SDL_SCANCODE_AC_BOOKMARKS},
    {0xE7, SDL_SCANCODE_AC_REFRESH},
    {0xE8, SDL_SCANCODE_AC_STOP},
    {0xE9, SDL_SCANCODE_AC_FORWARD},
    {0xEA, SDL_SCANCODE_AC_BACK},
    {0xEB, SDL_SCANCODE_COMPUTER},
    {0xEC, SDL_SCANCODE_MAIL},
    {0xED, SDL_SCANCODE_MEDIASELECT},
};

// SDL scancode -> set-1 code, 0 for keys without one.
const std::array<std::uint8_t, SDL_NUM_SCANCODES>& set1_of_scancode() {
  static const std::array<std::uint8_t, SDL_NUM_SCANCODES> table = [] {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> t{};
    for (const scan_pair& p : scan_table) t[static_cast<std::size_t>(p.sdl)] = p.set1;
    return t;
  }();
  return table;
}

// Offers SDL's UTF-8 text to the typed-character queue: code points 0x20-0xFF become one byte
// each (Latin-1), everything else, malformed sequences included, is dropped.
void queue_utf8_text(const char* text, std::size_t capacity) {
  const std::size_t size = strnlen(text, capacity);
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = s[i];
    std::uint32_t cp = 0;
    std::size_t len = 0;
    std::uint32_t min_cp = 0;
    if (lead < 0x80) {
      cp = lead, len = 1, min_cp = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1Fu, len = 2, min_cp = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0Fu, len = 3, min_cp = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07u, len = 4, min_cp = 0x10000;
    } else {
      ++i;  // a stray continuation byte or an invalid lead
      continue;
    }
    bool ok = len <= size - i;
    for (std::size_t k = 1; ok && k < len; ++k) {
      const unsigned char c = s[i + k];
      if ((c & 0xC0) != 0x80) {
        ok = false;
      } else {
        cp = (cp << 6) | (c & 0x3Fu);
      }
    }
    if (!ok) {
      ++i;  // resynchronise on the next byte
      continue;
    }
    i += len;
    if (cp < min_cp) continue;  // overlong form
    if (cp >= 0x20 && cp <= 0xFF) queue_typed_char(static_cast<unsigned char>(cp));
  }
}

// PC set-1 scan codes of the two Alt keys.
constexpr std::size_t left_alt_scan_code = 0x38;
constexpr std::size_t right_alt_scan_code = 0xB8;

// The engine's texts are Latin-1 bytes; SDL takes window titles in UTF-8.
std::string utf8_from_latin1(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

void report_no_window(const char* what) {
  std::fprintf(stderr, "plurimetra: cannot open a window: %s: %s\n", what, SDL_GetError());
}

class sdl_host final : public host {
 public:
  sdl_host() = default;
  ~sdl_host() override { release(); }
  sdl_host(const sdl_host&) = delete;
  sdl_host& operator=(const sdl_host&) = delete;

  const char* name() const override { return "sdl2"; }

  bool open(const project_settings_record& settings, const std::string& title) override {
    // The window surface without framebuffer acceleration is by far the cheapest way to show a
    // software framebuffer here (no GL upload and no renderer in between).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      report_no_window("video");
      return false;
    }
    initialised_ = true;
    // With no display at all SDL falls back to a driver that shows nothing; the program would run
    // on unseen and could not be ended. Such a driver is taken only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool shows_nothing = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                     std::strcmp(driver, "dummy") == 0);
    if (shows_nothing && (asked == nullptr || std::strstr(asked, driver) == nullptr)) {
      std::fputs("plurimetra: cannot open a window: no display to show it on\n", stderr);
      release();
      return false;
    }
    width_ = static_cast<int>(settings.window_width);
    height_ = static_cast<int>(settings.window_height);
    debug_mode_ = settings.debug_mode != 0;

    // Centred on the work area of the first display, the caption kept on screen.
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect work{};
    if (SDL_GetDisplayUsableBounds(0, &work) == 0 && work.w > 0 && work.h > 0) {
      x = work.x + std::max(0, (work.w - width_) / 2);
      y = work.y + std::max(0, (work.h - height_) / 2);
    }
    window_ = SDL_CreateWindow(utf8_from_latin1(title).c_str(), x, y, width_, height_,
                               SDL_WINDOW_SHOWN);
    if (window_ == nullptr) {
      report_no_window("window");
      release();
      return false;
    }
    window_id_ = SDL_GetWindowID(window_);
    if (SDL_GetWindowSurface(window_) == nullptr) {
      report_no_window("surface");
      release();
      return false;
    }
    SDL_StartTextInput();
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
    SDL_PumpEvents();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    keys = latched_;
    latched_.fill(false);
    if (state == nullptr) return;
    for (const scan_pair& p : scan_table) {
      if (static_cast<int>(p.sdl) < count && state[p.sdl] != 0) keys[p.set1] = true;
    }
  }

  void handle_messages() override {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) handle_event(e);
  }

  bool close_requested() const override { return close_; }
  bool paused() const override { return paused_; }

  void wait_for_messages() override {
    SDL_Event e;
    if (SDL_WaitEvent(&e) != 0) {
      handle_event(e);
      handle_messages();
    } else {
      // The event system itself has failed: nothing will wake the loop again.
      close_ = true;
    }
  }

  void present(const framebuffer& frame) override {
    send_frame(frame);
    trace_.stamp();
  }

  // The window already shows these pixels (an exposed window is redrawn on its own), unless its
  // surface has been replaced since.
  void present_unchanged(const framebuffer& frame) override {
    if (surface_stale_ || !shown_) send_frame(frame);
    trace_.stamp();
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
    // Sleep on the event queue, handling what arrives, until about a millisecond before the
    // deadline (the timeout has whole-millisecond steps).
    for (;;) {
      if (close_) return;
      const double remaining_ms = ms_until_deadline();
      if (remaining_ms < 2.0) break;
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, static_cast<int>(remaining_ms - 1.0)) != 0) {
        handle_event(e);
        handle_messages();
      }
    }
    // The last stretch: one sleep to the deadline. It wakes some tens of microseconds late, far
    // inside a frame's tolerance; spinning instead would cost CPU time every frame.
    handle_messages();
    if (close_) return;
    const double rest_ms = ms_until_deadline();
    if (rest_ms > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(rest_ms));
    }
  }

  void release() override {
    if (window_ != nullptr) {
      SDL_StopTextInput();
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
    if (initialised_) {
      SDL_Quit();
      initialised_ = false;
    }
    last_.clear();
    last_.shrink_to_fit();
    shown_ = false;
  }

  [[noreturn]] void terminate(int status) override { std::exit(status); }

 private:
  double counter() const { return static_cast<double>(SDL_GetPerformanceCounter()); }
  double ms_until_deadline() const { return (deadline_ - counter()) * 1000.0 / frequency_; }

  void handle_event(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        close_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID == window_id_) handle_window_event(e.window.event);
        break;
      case SDL_TEXTINPUT:
        queue_utf8_text(e.text.text, sizeof e.text.text);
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

  void handle_key_down(const SDL_Keysym& key) {
    // A key pressed and released between two polls still counts as down at the next poll.
    const std::size_t scancode = static_cast<std::size_t>(key.scancode);
    if (scancode < SDL_NUM_SCANCODES) {
      const std::uint8_t code = set1_of_scancode()[scancode];
      if (code != 0) latched_[code] = true;
    }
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

  double frequency_ = 0;
  double deadline_ = 0;
  bool have_deadline_ = false;

  present_trace trace_;
};

}  // namespace

std::unique_ptr<host> make_sdl_host() { return std::make_unique<sdl_host>(); }

}  // namespace engine
