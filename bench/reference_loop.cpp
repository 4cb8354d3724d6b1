// The yardstick for the program's idle cost: a bare SDL2 loop that fills its 480x640 window
// surface and presents it 60 times a second, the way the program shows its frames (the window
// surface, no framebuffer acceleration), handling its events and sleeping to an absolute
// deadline between frames. Its title is "Reference loop"; it runs until closed.
//
//   plurimetra_reference_loop
#include <SDL.h>

#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int width = 480;
constexpr int height = 640;
constexpr std::int64_t period_ns = 1'000'000'000 / 60;

std::int64_t now_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "reference loop: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Reference loop", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    std::fprintf(stderr, "reference loop: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  std::int64_t deadline = now_ns();
  for (bool running = true; running;) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_QUIT) running = false;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface != nullptr) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x20, 0x40, 0x60));
      SDL_UpdateWindowSurface(window);
    }
    deadline += period_ns;
    const std::int64_t now = now_ns();
    if (now > deadline + period_ns) deadline = now;  // after a stall, start afresh
    const timespec until{static_cast<time_t>(deadline / 1'000'000'000),
                         static_cast<long>(deadline % 1'000'000'000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
