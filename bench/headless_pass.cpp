#include "bench/headless_pass.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/app.h"
#include "engine/frame/program_loop.h"
#include "engine/host/headless_host.h"

namespace figures {

namespace {

using engine::scripted_frame;
using clock_type = std::chrono::steady_clock;

constexpr int tab_scan_code = 15;

scripted_frame pointer(int x, int y, int left = 0) {
  scripted_frame f;
  f.mouse_x = x;
  f.mouse_y = y;
  f.left = left;
  return f;
}

scripted_frame typing(std::string bytes) {
  scripted_frame f;
  f.typed = std::move(bytes);
  return f;
}

void type_slowly(std::vector<scripted_frame>& s, const std::string& bytes) {
  for (const char c : bytes) s.push_back(typing(std::string(1, c)));
}

void idle(std::vector<scripted_frame>& s, int passes) { s.insert(s.end(), passes, {}); }

// One round of use, about 140 passes: X2 clicked, a width typed and erased; Tab to Y2, a height
// typed, Enter; then the pointer sweeps the widths list, the aspect list and the panel.
void one_round(std::vector<scripted_frame>& s) {
  s.push_back(pointer(239, 349, 1));
  s.push_back(pointer(239, 349, 0));
  type_slowly(s, "1920");
  idle(s, 6);
  type_slowly(s, "\b\b\b\b");
  scripted_frame tab;  // a real Tab comes both as a key and as a typed byte
  tab.keys_down.push_back(tab_scan_code);
  tab.typed.push_back('\t');
  s.push_back(tab);
  idle(s, 1);
  type_slowly(s, "1080");
  idle(s, 2);
  s.push_back(typing("\r"));
  for (int y = 126; y < 306; y += 4) s.push_back(pointer(92, y));
  for (int y = 126; y < 201; y += 4) s.push_back(pointer(380, y));
  for (int x = 20; x < 470; x += 10) s.push_back(pointer(x, 540));
}

}  // namespace

pass_timing time_headless_passes(int warmup, int measured) {
  pass_timing result;
  warmup = std::max(warmup, 1);  // the first pass runs from the start-up, not from a present
  measured = std::max(measured, 1);
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !std::filesystem::exists(exe.parent_path() / "Media" / "sans.png", ec)) {
    result.why = "no Media/sans.png beside the figures program";
    return result;
  }

  const int passes = warmup + measured;
  engine::headless_options options;
  while (static_cast<int>(options.script.size()) < passes) one_round(options.script);
  options.script.resize(static_cast<std::size_t>(passes));
  options.capture_frames = false;
  std::vector<clock_type::time_point> presented;
  std::vector<bool> repeated;
  presented.reserve(static_cast<std::size_t>(passes));
  engine::headless_record record;
  int repeats_seen = 0;
  options.on_present = [&](int) {
    presented.push_back(clock_type::now());
    repeated.push_back(record.frames_repeated > repeats_seen);
    repeats_seen = record.frames_repeated;
  };

  const int status =
      engine::run_program(std::make_unique<engine::headless_host>(std::move(options), record),
                          plurimetra_routines);
  if (status != 0 || static_cast<int>(presented.size()) != passes) {
    result.why = "the headless run ended early";
    return result;
  }
  // Pass k runs from the present that ends pass k - 1 to its own.
  for (int k = warmup; k < passes; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const double ms = std::chrono::duration<double, std::milli>(presented[i] - presented[i - 1]).count();
    (repeated[i] ? result.repeated_ms : result.drawn_ms).push_back(ms);
  }
  return result;
}

}  // namespace figures
