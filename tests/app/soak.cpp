// A soak run of the whole application on the headless host: random pointer moves, clicks and
// drags, every byte typed, Tab, Enter and Backspace, for a given number of passes. It fails on any
// fault (the sanitizer build is the judge), on a run that does not end in order, and when the
// memory in use grows while it runs.
//
//   app_soak PASSES SEED
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/app/app_harness.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif
#ifdef SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// Bytes of memory in use: the live heap under AddressSanitizer (whose quarantine keeps freed
// blocks resident for a while), else the resident set.
long memory_in_use() {
#ifdef SOAK_ASAN
  return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4096;
#endif
}

std::vector<engine::scripted_frame> random_script(int passes, unsigned seed) {
  std::mt19937 rng(seed);
  auto chance = [&rng](int percent) { return static_cast<int>(rng() % 100) < percent; };
  std::vector<engine::scripted_frame> script(static_cast<std::size_t>(passes));
  int x = 240, y = 320;
  bool left = false;
  for (engine::scripted_frame& f : script) {
    if (chance(60)) {
      // Moves mostly stay near, sometimes jump anywhere, past the window's edges included.
      if (chance(85)) {
        x += static_cast<int>(rng() % 41) - 20;
        y += static_cast<int>(rng() % 41) - 20;
      } else {
        x = static_cast<int>(rng() % 600) - 60;
        y = static_cast<int>(rng() % 760) - 60;
      }
      f.mouse_x = x;
      f.mouse_y = y;
    }
    if (chance(8)) left = !left;
    f.left = left ? 1 : 0;
    if (chance(3)) f.right = static_cast<int>(rng() % 2);
    if (chance(30)) {
      const int count = 1 + static_cast<int>(rng() % 3);
      for (int i = 0; i < count; ++i) f.typed.push_back(static_cast<char>(rng() % 256));
    }
    if (chance(5)) f.typed.push_back('\b');
    if (chance(2)) f.typed.push_back('\r');
    if (chance(4)) {
      f.keys_down.push_back(15);
      f.typed.push_back('\t');
    }
  }
  return script;
}

}  // namespace

int main(int argc, char** argv) {
  const int passes = argc > 1 ? std::atoi(argv[1]) : 100000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
  if (passes < 2000) {
    std::fprintf(stderr, "app_soak: at least 2000 passes\n");
    return 2;
  }

  long settled = 0, peak = 0;
  const int settle_pass = 1000;
  engine::headless_options options;
  options.script = random_script(passes, seed);
  options.capture_frames = false;
  options.on_present = [&](int frame) {
    if (frame == settle_pass) settled = memory_in_use();
    if (frame > settle_pass && frame % 1000 == 0) {
      const long now = memory_in_use();
      if (now > peak) peak = now;
    }
  };
  engine::headless_record record;
  const int status = engine::run_program(std::make_unique<engine::headless_host>(options, record),
                                         plurimetra_routines);

  const long growth = peak - settled;
  std::printf("app_soak: %d passes, seed %u, status %d, memory after settling %ld bytes, growth %ld\n",
              record.frames_presented, seed, status, settled, growth);
  if (status != 0 || record.frames_presented != passes) {
    std::fprintf(stderr, "app_soak: the run did not end in order\n");
    return 1;
  }
  // Flat: growth within what allocator noise explains, far below what a per-pass leak would add.
  constexpr long allowed_growth = 1 << 20;
  if (growth > allowed_growth) {
    std::fprintf(stderr, "app_soak: memory grew by %ld bytes\n", growth);
    return 1;
  }
  return 0;
}
