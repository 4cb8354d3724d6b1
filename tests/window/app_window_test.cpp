// The real program in its window under Xvfb, driven with xdotool and read back from xwd
// screenshots. A screenshot must equal, pixel for pixel, the frame that the same engine draws on
// the headless host for the same input: every input sent to the window is mirrored in a headless
// script, and the window must settle on that script's last frame. Pixels that the layout fixes
// (outline colours, the separator rows, the field texts, blends) are checked on their own too.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "png_fixture.h"
#include "tests/app/app_harness.h"
#include "xvfb_session.h"
#include "xwd_image.h"
#include "close_request.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using script = std::vector<engine::scripted_frame>;

constexpr int tab_key = 15;
constexpr milliseconds exit_timeout = 10s;

constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (r << 16) | (g << 8) | b;
}

// A pointer position over no widget: above the field boxes, below the pick lists.
constexpr int neutral_x = 240, neutral_y = 320;

// The field boxes and the ratio box: top-left corner of the black box (120 by 20), and the
// outline colours as 0x00RRGGBB.
struct box_spec {
  const char* name;
  int x, y;
  std::uint32_t normal, highlight;
};
constexpr std::array<box_spec, 4> field_boxes = {{
    {"X1", 29, 339, rgb(130, 130, 0), rgb(230, 230, 50)},
    {"Y1", 29, 399, rgb(40, 100, 100), rgb(50, 200, 200)},
    {"X2", 179, 339, rgb(0, 125, 0), rgb(50, 200, 50)},
    {"Y2", 179, 399, rgb(0, 125, 0), rgb(50, 200, 50)},
}};
constexpr box_spec ratio_box = {"ratio", 329, 369, rgb(150, 30, 30), rgb(150, 30, 30)};
constexpr int box_w = 120, box_h = 20;

picture picture_of(const engine::framebuffer& f) {
  picture p;
  p.width = f.width;
  p.height = f.height;
  p.pixels.reserve(f.pixels.size());
  for (const std::uint32_t px : f.pixels) p.pixels.push_back(px & 0xFFFFFFu);
  return p;
}

// The outline of every box at two opposite corners: field `highlighted` (1 to 4, or 0 for none)
// in its highlight colour, the others in their normal colours, the ratio box in its own.
testing::AssertionResult outlines(const picture& p, int highlighted) {
  if (p.width != 480 || p.height != 640) return testing::AssertionFailure() << "no 480x640 shot";
  auto check = [&](const box_spec& b, std::uint32_t want) -> testing::AssertionResult {
    for (const auto& [x, y] : {std::pair{b.x - 1, b.y - 1}, std::pair{b.x + box_w, b.y + box_h}}) {
      if (p.at(x, y) != want) {
        return testing::AssertionFailure() << b.name << " outline at (" << x << ", " << y << ") is "
                                           << hex(p.at(x, y)) << ", not " << hex(want);
      }
    }
    return testing::AssertionSuccess();
  };
  for (int n = 1; n <= 4; ++n) {
    const box_spec& b = field_boxes[static_cast<std::size_t>(n - 1)];
    if (auto r = check(b, n == highlighted ? b.highlight : b.normal); !r) return r;
  }
  return check(ratio_box, ratio_box.normal);
}

// The box holds exactly what the engine prints for `text` on black, in the font of `font_file`
// (relative to the test's folder; empty: the built-in font).
testing::AssertionResult box_shows(const picture& p, const box_spec& b, const std::string& text,
                                   const std::string& font_file = "Media/sans.png") {
  if (p.width != 480 || p.height != 640) return testing::AssertionFailure() << "no 480x640 shot";
  const std::vector<std::uint32_t> want =
      app_test::expected_text_on_black(text, b.x, b.y, box_w, box_h, font_file);
  for (int y = 0; y < box_h; ++y) {
    for (int x = 0; x < box_w; ++x) {
      const std::uint32_t w = want[static_cast<std::size_t>(y * box_w + x)] & 0xFFFFFFu;
      const std::uint32_t g = p.at(b.x + x, b.y + y);
      if (g != w) {
        return testing::AssertionFailure()
               << b.name << " box does not show \"" << text << "\": pixel (" << b.x + x << ", "
               << b.y + y << ") is " << hex(g) << ", not " << hex(w);
      }
    }
  }
  return testing::AssertionSuccess();
}

// Row 440 lies in neither background quad and stays black; row 441 is the separator line.
testing::AssertionResult separator_rows(const picture& p) {
  if (p.width != 480 || p.height != 640) return testing::AssertionFailure() << "no 480x640 shot";
  for (int x = 0; x < 480; ++x) {
    if (p.at(x, 440) != 0)
      return testing::AssertionFailure() << "row 440 at x " << x << " is " << hex(p.at(x, 440));
    if (p.at(x, 441) != rgb(0, 100, 100)) {
      return testing::AssertionFailure() << "row 441 at x " << x << " is " << hex(p.at(x, 441));
    }
  }
  return testing::AssertionSuccess();
}

int channel(std::uint32_t px, int shift) { return static_cast<int>((px >> shift) & 0xFFu); }

// Every channel of the pixel within `tolerance` of the wanted one.
testing::AssertionResult pixel_near(const picture& p, int x, int y, std::uint32_t want,
                                    int tolerance) {
  if (p.width != 480 || p.height != 640) return testing::AssertionFailure() << "no 480x640 shot";
  const std::uint32_t got = p.at(x, y);
  for (const int shift : {16, 8, 0}) {
    const int d = channel(got, shift) - channel(want, shift);
    if (d > tolerance || d < -tolerance) {
      return testing::AssertionFailure()
             << "pixel (" << x << ", " << y << ") is " << hex(got) << ", not near " << hex(want);
    }
  }
  return testing::AssertionSuccess();
}

// No pixel of the title's place brighter than the background quads (no component above 30).
bool title_area_is_bare(const picture& p) {
  for (int y = 4; y < 60; ++y) {
    for (int x = 119; x < 361; ++x) {
      const std::uint32_t px = p.at(x, y);
      if (channel(px, 16) > 30 || channel(px, 8) > 30 || channel(px, 0) > 30) return false;
    }
  }
  return true;
}

std::string test_label() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string label = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : label) {
    if (c == '/') c = '_';
  }
  return label;
}

// One run of the real program on an Xvfb of the test's own. Every input sent to the window goes
// into a headless script as well; `matches_headless` compares the window with that script's frame.
class app_window : public testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = missing_x_tool();
    if (!missing.empty()) {
      GTEST_SKIP() << missing << " is not installed; scripts/setup.sh installs it";
    }
    server_ = std::make_unique<xvfb_server>();
    ASSERT_TRUE(server_->ready()) << server_->why();
    x_ = std::make_unique<window_session>(
        environment_with(display_settings(server_->display()), unset_for_display()));
    // The process id keeps side-by-side runs of two builds apart.
    label_ = test_label() + "_" + std::to_string(::getpid());
    log_ = (fs::temp_directory_path() / ("app_window_" + label_ + "_stderr.txt")).string();
  }

  void TearDown() override {
    if (program_) program_->stop();
    program_.reset();
    server_.reset();
    std::error_code ec;
    if (!own_folder_.empty()) fs::remove_all(own_folder_, ec);
    if (!HasFailure() && !log_.empty()) fs::remove(log_, ec);
  }

  // A folder of the test's own holding a copy of the program (not a link: the executable's own
  // folder is where it looks for Media). Returns the copy's path.
  std::string copy_program() {
    own_folder_ = fs::temp_directory_path() / ("app_window_" + label_);
    fs::remove_all(own_folder_);
    fs::create_directories(own_folder_);
    const fs::path copy = own_folder_ / "plurimetra";
    fs::copy_file(PLURIMETRA_PATH, copy);
    fs::permissions(copy, fs::perms::owner_all, fs::perm_options::add);
    return copy.string();
  }

  // Starts the program, waits for its window, gives it the keyboard and puts the pointer on a
  // spot over no widget. The headless runs take the program's folder as the executable's.
  testing::AssertionResult start(const std::string& path = PLURIMETRA_PATH) {
    headless_folder_ = fs::path(path).parent_path().string();
    program_ = std::make_unique<child_process>(
        std::vector<std::string>{path},
        program_environment(server_->display(), WINDOW_LSAN_SUPPRESSIONS),
        x_support::child_streams::stderr_to(log_));
    if (!program_->started()) return testing::AssertionFailure() << "cannot start " << path;
    if (auto r = x_->find_window("Plurimetra", win_); !r) return r << "\n" << program_log();
    if (auto r = x_->xdo({"windowfocus", "--sync", win_}); !r) return r;
    return move(neutral_x, neutral_y);
  }

  std::string program_log() const { return "program's standard error:\n" + file_text(log_); }

  // Input to the window, mirrored in the script.
  testing::AssertionResult move(int x, int y) {
    mouse_x_ = x, mouse_y_ = y;
    script_.push_back(app_test::pointer(x, y, held_));
    return x_->xdo({"mousemove", "--window", win_, std::to_string(x), std::to_string(y)});
  }
  testing::AssertionResult press() {
    held_ = true;
    script_.push_back(app_test::pointer(mouse_x_, mouse_y_, true));
    return x_->xdo({"mousedown", "1"});
  }
  testing::AssertionResult release() {
    held_ = false;
    script_.push_back(app_test::pointer(mouse_x_, mouse_y_, false));
    return x_->xdo({"mouseup", "1"});
  }
  testing::AssertionResult type(char c) {
    script_.push_back(app_test::typing(std::string(1, c)));
    return x_->xdo({"type", "--delay", "30", std::string(1, c)});
  }
  // Tab steps the selection and types a tab character as well. The key is up again in the next
  // pass, so that a second press steps again.
  testing::AssertionResult tab() {
    engine::scripted_frame f = app_test::key(tab_key);
    f.typed = "\t";
    script_.push_back(f);
    script_.push_back(app_test::idle());
    return x_->xdo({"key", "Tab"});
  }
  // A press held until the window shows it, then the release, each compared with the headless
  // frame: a click shorter than a frame may never be seen, since the program reads the buttons'
  // state once a pass.
  testing::AssertionResult click_at(int x, int y, const std::string& label) {
    if (auto r = move(x, y); !r) return r;
    if (auto r = press(); !r) return r;
    if (auto r = matches_headless(label + "_held"); !r) return r;
    if (auto r = release(); !r) return r;
    return matches_headless(label + "_released");
  }

  // A click as quick as xdotool makes it, pressed and released between two frames: the program
  // sees the button down in one pass and up in the next.
  testing::AssertionResult quick_click_at(int x, int y) {
    if (auto r = move(x, y); !r) return r;
    script_.push_back(app_test::pointer(x, y, true));
    script_.push_back(app_test::pointer(x, y, false));
    return x_->xdo({"click", "1"});
  }

  // The window settles on the last frame of the headless run of the script so far (two idle
  // passes added, so that what a pass sets has been drawn); the screenshot is left in shot_.
  testing::AssertionResult matches_headless(const std::string& label) {
    script s = script_;
    s.push_back(app_test::idle());
    s.push_back(app_test::idle());
    const app_test::app_run run = app_test::run_app(s, true, headless_folder_);
    if (run.status != 0 || run.record.frames.empty()) {
      return testing::AssertionFailure() << label << ": the headless run gave no frame";
    }
    return x_->shows(win_, picture_of(run.record.frames.back()), label_ + "_" + label, true,
                     &shot_);
  }

  // The program ends within the time with exit status 0.
  testing::AssertionResult ended_with_status_zero() {
    int status = 0;
    if (!program_->wait_for(exit_timeout, status)) {
      return testing::AssertionFailure() << "the program did not end";
    }
    if (!WIFEXITED(status)) {
      return testing::AssertionFailure() << "raw status " << status << "; " << program_log();
    }
    if (WEXITSTATUS(status) != 0) {
      return testing::AssertionFailure()
             << "exit status " << WEXITSTATUS(status) << "; " << program_log();
    }
    return testing::AssertionSuccess();
  }

  std::unique_ptr<xvfb_server> server_;
  std::unique_ptr<window_session> x_;
  std::unique_ptr<child_process> program_;
  std::string label_, log_, win_, headless_folder_;
  fs::path own_folder_;
  script script_;
  int mouse_x_ = 0, mouse_y_ = 0;
  bool held_ = false;
  picture shot_;
};

TEST_F(app_window, AClickShorterThanAFrameSelectsTheField) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(matches_headless("first_frame"));
  ASSERT_TRUE(quick_click_at(239, 409));
  ASSERT_TRUE(matches_headless("y2_quick_click"));
  ASSERT_TRUE(x_->xdo({"key", "Escape"}));
  EXPECT_TRUE(ended_with_status_zero());
}

// The defaults, a click on X2, 1000 typed digit by digit with Y2 following, Tab, Escape.
TEST_F(app_window, TypingATargetTabAndEscape) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(matches_headless("first_frame"));
  EXPECT_TRUE(separator_rows(shot_));
  EXPECT_TRUE(outlines(shot_, 0));
  EXPECT_TRUE(box_shows(shot_, field_boxes[0], "720"));
  EXPECT_TRUE(box_shows(shot_, field_boxes[1], "576"));
  EXPECT_TRUE(box_shows(shot_, field_boxes[2], "0"));
  EXPECT_TRUE(box_shows(shot_, field_boxes[3], "0"));
  EXPECT_TRUE(box_shows(shot_, ratio_box, "1.250"));

  ASSERT_TRUE(click_at(239, 349, "x2_clicked"));
  EXPECT_TRUE(outlines(shot_, 3));
  EXPECT_TRUE(box_shows(shot_, field_boxes[2], "_"));

  // Y2 = X2 / 1.25, shown as a whole number: 0.8 shows as 1.
  struct step {
    char digit;
    const char* x2;
    const char* y2;
  };
  for (const step& s : {step{'1', "1_", "1"}, step{'0', "10_", "8"}, step{'0', "100_", "80"},
                        step{'0', "1000_", "800"}}) {
    ASSERT_TRUE(type(s.digit));
    ASSERT_TRUE(matches_headless(std::string("typed_") + s.x2));
    EXPECT_TRUE(box_shows(shot_, field_boxes[2], s.x2));
    EXPECT_TRUE(box_shows(shot_, field_boxes[3], s.y2));
  }

  // Tab: X2 to Y2, then Y2 wraps round to X1; the values stay.
  ASSERT_TRUE(tab());
  ASSERT_TRUE(matches_headless("tab_to_y2"));
  EXPECT_TRUE(outlines(shot_, 4));
  EXPECT_TRUE(box_shows(shot_, field_boxes[2], "1000"));
  EXPECT_TRUE(box_shows(shot_, field_boxes[3], "800_"));
  ASSERT_TRUE(tab());
  ASSERT_TRUE(matches_headless("tab_to_x1"));
  EXPECT_TRUE(outlines(shot_, 1));
  EXPECT_TRUE(box_shows(shot_, field_boxes[0], "720_"));

  ASSERT_TRUE(x_->xdo({"key", "Escape"}));
  EXPECT_TRUE(ended_with_status_zero());
}

// Hover bars, picks from the three lists (which clear the targets and the selection), and the
// instructions panel brightening from row 481 down.
TEST_F(app_window, PickListsHoverAndThePanel) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(matches_headless("first_frame"));
  // A pixel of the widths list's black box left of the row texts, on row 3's hover bar.
  constexpr int bar_x = 62, bar_y = 157;
  EXPECT_EQ(shot_.at(bar_x, bar_y), 0u);

  ASSERT_TRUE(move(90, 163));
  ASSERT_TRUE(matches_headless("widths_row_3_hovered"));
  // The bar red 180, green 180, blue 50 at alpha 0.6 over black.
  constexpr int blend_rounding = 1;  // a blended channel may round to either neighbouring level
  EXPECT_TRUE(pixel_near(shot_, bar_x, bar_y, rgb(108, 108, 30), blend_rounding));
  EXPECT_TRUE(box_shows(shot_, field_boxes[0], "720"));

  // A target being typed when the pick comes.
  ASSERT_TRUE(click_at(239, 349, "x2_clicked"));
  ASSERT_TRUE(type('5'));
  ASSERT_TRUE(matches_headless("x2_typed"));
  EXPECT_TRUE(box_shows(shot_, field_boxes[3], "4"));

  struct pick {
    const char* name;
    int x, y;  // on the row
    const char* x1;
    const char* y1;
    const char* ratio;
  };
  for (const pick& p : {pick{"widths_320", 90, 163, "320", "576", "0.556"},
                        pick{"heights_1080", 236, 298, "320", "1080", "0.296"},
                        pick{"aspect_16_9", 380, 193, "16", "9", "1.778"}}) {
    SCOPED_TRACE(p.name);
    ASSERT_TRUE(click_at(p.x, p.y, p.name));
    EXPECT_TRUE(box_shows(shot_, field_boxes[0], p.x1));
    EXPECT_TRUE(box_shows(shot_, field_boxes[1], p.y1));
    EXPECT_TRUE(box_shows(shot_, field_boxes[2], "0"));
    EXPECT_TRUE(box_shows(shot_, field_boxes[3], "0"));
    EXPECT_TRUE(box_shows(shot_, ratio_box, p.ratio));
    EXPECT_TRUE(outlines(shot_, 0));
  }

  // The underline at y 459 is added at alpha 0.1 while the pointer is above row 481, at 0.4 from
  // it on: 235 * 0.3 brighter in every channel.
  constexpr int line_x = 20, line_y = 459;
  ASSERT_TRUE(move(240, 480));
  ASSERT_TRUE(matches_headless("panel_row_480"));
  const std::uint32_t dim = shot_.at(line_x, line_y);
  ASSERT_TRUE(move(240, 481));
  ASSERT_TRUE(matches_headless("panel_row_481"));
  const std::uint32_t bright = shot_.at(line_x, line_y);
  constexpr double underline_gain = 235 * 0.3;  // 70.5
  constexpr double gain_tolerance = 1.5;  // each of the two additive blends rounds on its own
  for (const int shift : {16, 8, 0}) {
    const int gain = channel(bright, shift) - channel(dim, shift);
    EXPECT_GE(gain, underline_gain - gain_tolerance) << hex(dim) << " to " << hex(bright);
    EXPECT_LE(gain, underline_gain + gain_tolerance) << hex(dim) << " to " << hex(bright);
  }
  ASSERT_TRUE(move(240, 470));
  ASSERT_TRUE(matches_headless("panel_left"));
  EXPECT_EQ(shot_.at(line_x, line_y), dim);

  ASSERT_TRUE(x_->xdo({"key", "Escape"}));
  EXPECT_TRUE(ended_with_status_zero());
}

// The program beside missing or broken media: the built-in font, the title only when its file is
// good, the loop running on, and one line on standard error for each file it could not use.
// Writes a media file in `place` from the real one; null: no file.
using media_file = std::function<void(const fs::path& place, const fs::path& real)>;

struct media_case {
  const char* name;
  bool media_folder;
  media_file font;
  media_file title;
  bool title_shown;
  std::vector<std::string> messages;  // the program's "plurimetra:" lines, in order
};

void PrintTo(const media_case& c, std::ostream* os) { *os << c.name; }

// The lines of the text that start with `prefix`.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

class app_window_media : public app_window, public testing::WithParamInterface<media_case> {};

TEST_P(app_window_media, RunsOnWithTheBuiltInFont) {
  const media_case& c = GetParam();
  const std::string program = copy_program();
  const fs::path real_media = fs::path(PLURIMETRA_PATH).parent_path() / "Media";
  if (c.media_folder) {
    fs::create_directories(own_folder_ / "Media");
    for (const auto& [make, name] : {std::pair{c.font, "sans.png"}, std::pair{c.title, "title.png"}})
      if (make) make(own_folder_ / "Media" / name, real_media / name);
  }
  ASSERT_TRUE(start(program));
  ASSERT_TRUE(matches_headless("first_frame"));
  EXPECT_EQ(title_area_is_bare(shot_), !c.title_shown);
  EXPECT_TRUE(box_shows(shot_, field_boxes[0], "720", ""));
  EXPECT_TRUE(box_shows(shot_, ratio_box, "1.250", ""));

  ASSERT_TRUE(move(240, 560));
  ASSERT_TRUE(matches_headless("panel_hovered"));
  ASSERT_TRUE(x_->xdo({"key", "Escape"}));
  EXPECT_TRUE(ended_with_status_zero());
  EXPECT_EQ(lines_starting(file_text(log_), "plurimetra:"), c.messages) << program_log();
}

void copy_of(const fs::path& place, const fs::path& real) { fs::copy_file(real, place); }

void first_half(const fs::path& place, const fs::path& real) {
  const std::string bytes = file_text(real.string());
  std::ofstream(place, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
}

void garbage(const fs::path& place, const fs::path&) {
  std::string bytes(4096, '\0');
  std::uint32_t state = 12345;
  for (char& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>(state >> 24);
  }
  std::ofstream(place, std::ios::binary) << bytes;
}

void a_folder(const fs::path& place, const fs::path&) { fs::create_directory(place); }

// A sound header of 60000 by 60000 pixels over a few bytes of image data.
void oversized(const fs::path& place, const fs::path&) {
  media_test::bytes file = media_test::png_signature();
  for (const media_test::bytes& chunk :
       {media_test::make_chunk("IHDR", media_test::ihdr_data(60000, 60000, 8, 6)),
        media_test::make_chunk("IDAT", media_test::zlib_compress(media_test::bytes(64, 0))),
        media_test::make_chunk("IEND", {})})
    file.insert(file.end(), chunk.begin(), chunk.end());
  media_test::write_file(place.string(), file);
}

INSTANTIATE_TEST_SUITE_P(
    window, app_window_media,
    testing::Values(
        // Without its Media folder the program stays in its own folder and looks there.
        media_case{"NoMediaFolder", false, nullptr, nullptr, false,
                   {"plurimetra: sans.png: file not found; the built-in font",
                    "plurimetra: title.png: file not found; not shown"}},
        media_case{"EmptyMediaFolder", true, nullptr, nullptr, false,
                   {"plurimetra: Media/sans.png: file not found; the built-in font",
                    "plurimetra: Media/title.png: file not found; not shown"}},
        media_case{"TruncatedFont", true, first_half, copy_of, true,
                   {"plurimetra: Media/sans.png: truncated; the built-in font"}},
        media_case{"GarbageFont", true, garbage, copy_of, true,
                   {"plurimetra: Media/sans.png: not a PNG; the built-in font"}},
        media_case{"FolderForFontOversizedTitle", true, a_folder, oversized, false,
                   {"plurimetra: Media/sans.png: not a file; the built-in font",
                    "plurimetra: Media/title.png: 60000 x 60000 pixels is over the limit; not "
                    "shown"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Ways to end the program from outside besides Escape; no window manager runs, so the program
// itself must notice Alt+F4.
struct ending_case {
  const char* name;
  std::function<testing::AssertionResult(window_session&, const std::string& display,
                                         const std::string& window)>
      send;
};

void PrintTo(const ending_case& c, std::ostream* os) { *os << c.name; }

class app_window_end : public app_window, public testing::WithParamInterface<ending_case> {};

TEST_P(app_window_end, EndsWithStatusZero) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(matches_headless("first_frame"));
  ASSERT_TRUE(GetParam().send(*x_, server_->display(), win_));
  EXPECT_TRUE(ended_with_status_zero());
}

testing::AssertionResult close_window(window_session&, const std::string& display,
                                      const std::string& window) {
  std::string why;
  if (!send_close_request(display, window, why)) return testing::AssertionFailure() << why;
  return testing::AssertionSuccess();
}

INSTANTIATE_TEST_SUITE_P(
    window, app_window_end,
    testing::Values(
        // At xdotool's default pace Alt and F4 are down together for a few milliseconds only,
        // well inside one frame: the engine must not miss it between two readings.
        ending_case{"AltF4",
                    [](window_session& x, const std::string&, const std::string&) {
                      return x.xdo({"key", "alt+F4"});
                    }},
        ending_case{"CloseRequest", close_window}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace window_test
