/*
 * Drives a window on an X display by running command-line tools and turning their exit status and
 * output into gtest results. A window_session keeps just the environment it was given, and each
 * tool run gets it, which is how the tools reach the right display. The window id from find_window
 * is what the screenshot and title calls take. Picture checks go from shows through the polling
 * loop in settles to screenshot and the XWD parser, and a mismatch ends in same_picture, which
 * writes both pictures out. Keyboard mapping stands apart: it edits the server's own map and reads
 * it back.
 */
#include "xvfb_session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <utility>

namespace window_test {

using namespace std::chrono_literals;

// Without a newline, find gives npos and substr returns the whole string; "12\n34\n" gives "12".
std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }

std::string file_text(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    // fread returns 0 at the end of the file and on an error alike, so a read that breaks off
    // midway yields the part read so far.
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    std::fclose(f);
  }
  return text;
}

// Leading zeros are not printed: the green pixel 0x0000FF00 appears as 0xff00.
std::string hex(std::uint32_t v) {
  std::ostringstream o;
  o << "0x" << std::hex << v;
  return o.str();
}

std::string missing_x_tool() {
  for (const char* tool : {"Xvfb", "xdotool", "xwd", "xmodmap"}) {
    if (!on_path(tool)) return tool;
  }
  return {};
}

std::vector<std::string> display_settings(const std::string& display) {
  return {"DISPLAY=" + display, "LANG=C.UTF-8", "SDL_VIDEODRIVER=x11"};
}

const std::vector<std::string>& unset_for_display() {
  static const std::vector<std::string> names = {"LC_ALL", "WAYLAND_DISPLAY"};
  return names;
}

std::vector<std::string> program_environment(const std::string& display,
                                             const std::string& lsan_suppressions) {
  // Under the sanitizers, leaks inside the system's libraries are not the program's to answer.
  std::vector<std::string> set = display_settings(display);
  // Options already set are kept in front, joined by a colon: "a=1" becomes
  // "a=1:suppressions=FILE:print_suppressions=0".
  const char* lsan = std::getenv("LSAN_OPTIONS");
  // The list of suppressions used would be a stray report on the program's standard error.
  set.push_back(std::string("LSAN_OPTIONS=") + (lsan != nullptr ? std::string(lsan) + ":" : "") +
                "suppressions=" + lsan_suppressions + ":print_suppressions=0");
  return environment_with(set, unset_for_display());
}

testing::AssertionResult same_picture(const picture& got, const picture& want,
                                      const std::string& label) {
  // The sizes count as well as the pixels, because a 2x3 and a 3x2 picture can hold the same six
  // values in the same order.
  if (got.width == want.width && got.height == want.height && got.pixels == want.pixels) {
    return testing::AssertionSuccess();
  }
  // The process id in the name keeps test processes that run side by side from overwriting each
  // other's pictures.
  const std::string base =
      (std::filesystem::temp_directory_path() /
       ("window_test_" + label + "_" + std::to_string(getpid())))
          .string();
  save_ppm(got, base + "_got.ppm");
  save_ppm(want, base + "_want.ppm");
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << label << ": the window does not show the expected picture (saved " << base
          << "_got.ppm and _want.ppm)";
  // A size difference has to return here: the loops below run over the size of `want`, and at()
  // does no bounds check, so a smaller `got` would be read outside its pixels.
  if (got.width != want.width || got.height != want.height) {
    return failure << "; size " << got.width << "x" << got.height << " instead of " << want.width
                   << "x" << want.height;
  }
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      if (got.at(x, y) != want.at(x, y)) {
        return failure << "; first bad pixel (" << x << ", " << y << "): " << hex(got.at(x, y))
                       << " instead of " << hex(want.at(x, y));
      }
    }
  }
  return failure;
}

testing::AssertionResult window_session::xdo(const std::vector<std::string>& args,
                                             std::string* out) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  const tool_result r = run_tool(argv, env_, tool_timeout);
  // The output is handed over before the checks, so the caller has it even when the run counts as
  // failed.
  if (out != nullptr) *out = r.out;
  if (!r.finished) return testing::AssertionFailure() << "xdotool " << args.at(0) << " hung";
  if (r.exit_code != 0) {
    return testing::AssertionFailure()
           << "xdotool " << args.at(0) << " exited " << r.exit_code << ": " << r.err;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult window_session::find_window(const std::string& title, std::string& id) {
  std::string found;
  // xdotool takes the name as a regular expression, and the anchors keep "Demo" from matching
  // "Demo 2". With --sync it blocks until a window matches, so a window that never appears ends in
  // tool_timeout and is reported as a hung xdotool.
  if (testing::AssertionResult r =
          xdo({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}, &found);
      !r) {
    return r;
  }
  // The search prints one id per line; when several windows match, the first is used.
  id = first_line(found);
  if (id.empty()) return testing::AssertionFailure() << "no window titled " << title;
  return testing::AssertionSuccess();
}

testing::AssertionResult window_session::screenshot(const std::string& window, picture& p) {
  const tool_result r = run_tool({"xwd", "-id", window, "-silent"}, env_, tool_timeout);
  // On this path `p` keeps what it held before, whereas a failed parse below leaves it empty. The
  // shows method depends on that difference.
  if (!r.finished || r.exit_code != 0) {
    return testing::AssertionFailure() << "xwd failed: " << r.err;
  }
  std::string why;
  if (!parse_xwd(r.out, p, why)) return testing::AssertionFailure() << "xwd image: " << why;
  return testing::AssertionSuccess();
}

bool window_session::settles(const std::string& window,
                             const std::function<bool(const picture&)>& ok, picture& last,
                             bool wait) {
  const auto deadline = std::chrono::steady_clock::now() + settle_timeout;
  for (;;) {
    // A failed screenshot ends the wait at once instead of being tried again.
    if (!screenshot(window, last)) return false;
    if (ok(last)) return true;
    // The deadline is looked at only after a picture has been judged, so at least one is taken
    // however slow the tool is. The call can therefore outlast settle_timeout by a pause and a
    // screenshot.
    if (!wait || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(30ms);
  }
}

testing::AssertionResult window_session::shows(const std::string& window, const picture& want,
                                               const std::string& label, bool wait, picture* got) {
  picture last;
  // Height needs no test in the predicate: parse_xwd stores exactly width times height pixels, so
  // equal widths and equal pixels mean equal heights when `want` is filled the same way.
  const bool matched = settles(
      window,
      [&want](const picture& p) { return p.width == want.width && p.pixels == want.pixels; }, last,
      wait);
  if (got != nullptr) *got = last;
  if (matched) return testing::AssertionSuccess();
  // A width of 0 means that no picture was ever read or that the latest one did not parse. If xwd
  // itself fails after an earlier good screenshot, that earlier picture is still in `last` and is
  // the one compared.
  if (last.width == 0) return testing::AssertionFailure() << label << ": no screenshot";
  return same_picture(last, want, label);
}

testing::AssertionResult window_session::titled(const std::string& window,
                                                const std::string& title) {
  const auto deadline = std::chrono::steady_clock::now() + settle_timeout;
  std::string name;
  for (;;) {
    if (testing::AssertionResult r = xdo({"getwindowname", window}, &name); !r) return r;
    // xdotool ends the name with a newline, which would make the comparison with `title` fail
    // every time.
    name = first_line(name);
    if (name == title) return testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(50ms);
  }
  return testing::AssertionFailure() << "title \"" << name << "\" instead of \"" << title << "\"";
}

namespace {

// The server's keyboard map as xmodmap prints it: each keycode with its keysym names.
testing::AssertionResult read_keymap(const std::vector<std::string>& env,
                                     std::vector<std::pair<int, std::vector<std::string>>>& map) {
  const tool_result r = run_tool({"xmodmap", "-pke"}, env, tool_timeout);
  if (!r.finished || r.exit_code != 0) {
    return testing::AssertionFailure() << "xmodmap -pke failed: " << r.err;
  }
  // map_keysyms reads into the same vector twice; without clearing, the second reading would be
  // added to the stale first one.
  map.clear();
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string keycode, equals;
    int code = 0;
    // "keycode  38 = a A" gives code 38 with two names, and "keycode  97 =" gives code 97 with an
    // empty list, which is how a spare key is recognised. Lines of another shape are skipped.
    if (!(words >> keycode >> code >> equals) || keycode != "keycode" || equals != "=") continue;
    std::vector<std::string> keysyms;
    for (std::string keysym; words >> keysym;) keysyms.push_back(keysym);
    map.emplace_back(code, std::move(keysyms));
  }
  return testing::AssertionSuccess();
}

bool has_keysym(const std::vector<std::pair<int, std::vector<std::string>>>& map,
                const std::string& keysym) {
  return std::any_of(map.begin(), map.end(), [&](const auto& key) {
    return std::find(key.second.begin(), key.second.end(), keysym) != key.second.end();
  });
}

}  // namespace

// Works in three steps: read the map, collect one xmodmap expression for each missing keysym, then
// run them together and read the map again to confirm.
testing::AssertionResult window_session::map_keysyms(const std::vector<std::string>& keysyms) {
  std::vector<std::pair<int, std::vector<std::string>>> map;
  if (auto r = read_keymap(env_, map); !r) return r;
  std::vector<std::string> argv{"xmodmap"};
  // This iterator only moves forward and steps past each keycode it hands out, so no two keysyms
  // share one. `map` must not change while the loop runs. Since it doesn't, a keysym listed twice
  // and not yet mapped takes two keycodes.
  auto spare = map.begin();
  for (const std::string& keysym : keysyms) {
    if (has_keysym(map, keysym)) continue;
    // Keycode 8 is no key on an XKB keyboard.
    spare = std::find_if(spare, map.end(),
                         [](const auto& key) { return key.first > 8 && key.second.empty(); });
    // Nothing has been sent to the server yet, so running out of keycodes leaves its map as it
    // was.
    if (spare == map.end()) return testing::AssertionFailure() << "no spare keycode for " << keysym;
    argv.insert(argv.end(), {"-e", "keycode " + std::to_string(spare->first) + " = " + keysym});
    ++spare;
  }
  // Only the program name is in argv when each keysym already has a key, so there is nothing to
  // change.
  if (argv.size() == 1) return testing::AssertionSuccess();
  const tool_result r = run_tool(argv, env_, tool_timeout);
  if (!r.finished || r.exit_code != 0) {
    return testing::AssertionFailure() << "xmodmap failed: " << r.err;
  }
  if (auto check = read_keymap(env_, map); !check) return check;
  for (const std::string& keysym : keysyms) {
    if (!has_keysym(map, keysym)) {
      return testing::AssertionFailure() << "xmodmap did not map " << keysym;
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace window_test
