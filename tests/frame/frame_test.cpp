// show_frame's order on the headless host: the end keys and the close, typed text, the pause,
// pacing, the pointer and the keys, and the start of each frame from the background.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/framebuffer.h"
#include "engine/frame/draw_calls.h"
#include "engine/frame/frame.h"
#include "engine/frame/input.h"
#include "engine/core/typed_chars.h"
#include "standin_app.h"

namespace frame_test {
namespace {

using engine::scripted_frame;

// ---- Ending: Escape, Alt+F4 and the close request ----

struct end_case {
  const char* label;
  scripted_frame entry;  // placed at script[2]
  bool ends;
};
// GoogleTest picks this up to describe the parameter in its output; without it a failure would
// print the bytes of the struct.
void PrintTo(const end_case& c, std::ostream* os) { *os << c.label; }

scripted_frame closing() {
  scripted_frame f;
  f.close = true;
  return f;
}

class end_keys : public testing::TestWithParam<end_case> {};

TEST_P(end_keys, EndInsideTheShowFrameBeforeItsFrameIsPresented) {
  const end_case& c = GetParam();
  // The first entry is in place before pass 0 and each show_frame moves on to the next, so
  // script[2] is met in the show_frame of pass 1.
  const run_result r = run({idle(), idle(), c.entry, idle()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.record.exit_status, 0);
  EXPECT_FALSE(r.record.window_open);
  if (c.ends) {
    // Passes 0 and 1 ran; the show_frame of pass 1 saw the entry and ended before presenting.
    EXPECT_EQ(r.passes, 2);
    EXPECT_EQ(r.record.frames_presented, 1);
    EXPECT_EQ(r.record.frames.size(), 1u);
  } else {
    // With nothing to end the run early, each of the four entries gives one pass and one presented
    // frame; running out of script also ends with status 0.
    EXPECT_EQ(r.passes, 4);
    EXPECT_EQ(r.record.frames_presented, 4);
  }
}

// Escape ends the run whatever else is held, while F4 needs one of the two Alt keys. A typed
// escape byte is a character and not a polled key, so it ends nothing. The labels become test
// names, so they must be unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    frame, end_keys,
    testing::Values(end_case{"escape", keys({1}), true},
                    end_case{"left_alt_f4", keys({56, 62}), true},
                    end_case{"right_alt_f4", keys({0xB8, 62}), true},
                    end_case{"escape_among_others", keys({30, 1, 0xC8}), true},
                    end_case{"close", closing(), true},
                    end_case{"f4_alone", keys({62}), false},
                    end_case{"alt_alone", keys({56, 0xB8}), false},
                    end_case{"ctrl_f4", keys({0x1D, 62}), false},
                    end_case{"escape_byte_typed", typed("\x1b"), false}),
    [](const testing::TestParamInfo<end_case>& i) { return std::string(i.param.label); });

// The close is there from script[0], yet pass 0 still runs to its show_frame, which is where the
// request takes effect. That gives one pass and no frame.
TEST(frame, CloseDuringTheStartUpEndsTheFirstShowFrameUnpresented) {
  scripted_frame first = closing();
  const run_result r = run({first, idle(), idle()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.passes, 1);
  EXPECT_EQ(r.record.frames_presented, 0);
}

// ---- The end of the script, pacing and the virtual clock ----

struct pace_case {
  double rate;
  double ms_per_frame;
};
void PrintTo(const pace_case& c, std::ostream* os) { *os << c.rate << " frames per second"; }

class pacing : public testing::TestWithParam<pace_case> {};

TEST_P(pacing, EachEntryIsOnePassAndOneFrameAndTheClockAdvancesByTheFrameTime) {
  project_settings_record s = default_settings();
  s.frame_rate_limit = GetParam().rate;
  std::vector<int> presented;
  engine::headless_options o;
  // The callback holds the vector by reference, so the vector must outlive the run. The indexes
  // have to start at 0 without a gap or a repeat.
  o.on_present = [&](int index) { presented.push_back(index); };
  const run_result r = run({idle(), idle(), idle(), idle(), idle()}, {}, s, o);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.passes, 5);
  EXPECT_EQ(r.record.frames_presented, 5);
  EXPECT_EQ(presented, (std::vector<int>{0, 1, 2, 3, 4}));
  // 1000 / 60 has no exact binary value, hence the tolerance. Five frames make about 83.33 ms at
  // 60 per second and 200 ms at 25.
  EXPECT_NEAR(r.record.virtual_ms, 5 * GetParam().ms_per_frame, 1e-9);
}

// A rate that is zero, negative, NaN or infinite sets no wait: the virtual clock stays at 0 while
// all five frames still go out.
INSTANTIATE_TEST_SUITE_P(frame, pacing,
                         testing::Values(pace_case{60, 1000.0 / 60}, pace_case{25, 40},
                                         pace_case{0, 0}, pace_case{-3, 0},
                                         pace_case{std::numeric_limits<double>::quiet_NaN(), 0},
                                         pace_case{std::numeric_limits<double>::infinity(), 0}));

TEST(frame, FramesAreCountedButNotKeptWhenCaptureIsOff) {
  engine::headless_options o;
  o.capture_frames = false;
  const run_result r = run({idle(), idle(), idle()}, {}, default_settings(), o);
  EXPECT_EQ(r.record.frames_presented, 3);
  EXPECT_TRUE(r.record.frames.empty());
}

// ---- Typed characters ----

std::string drain_queue() {
  std::string got;
  // The empty text marks the end of the queue. Each call leaves the queue empty, so a pass finds
  // just the characters that came since the pass before.
  for (;;) {
    const text_value c = read_typed_char();
    if (c.empty()) return got;
    got += c.view();
  }
}

TEST(frame, TypedBytesReachTheQueueInOrderAtThePassTheirEntryBelongsTo) {
  std::vector<std::string> seen;
  const run_result r = run({typed("ab"), typed("c\rd\x01\xE9\b\t"), idle(), typed("z")},
                           [&](int) { seen.push_back(drain_queue()); });
  ASSERT_EQ(r.passes, 4);
  // The carriage return arrives as a newline and byte 0x01 is dropped, while 0xE9, backspace and
  // tab go through unchanged. The idle entry adds nothing, so its pass reads an empty string.
  EXPECT_EQ(seen, (std::vector<std::string>{"ab", "c\nd\xE9\b\t", "", "z"}));
}

// ---- The pause ----

scripted_frame focus(bool lost) {
  scripted_frame f;
  (lost ? f.focus_lost : f.focus_gained) = true;
  return f;
}

struct pause_case {
  const char* label;
  bool debug_mode;
  std::vector<scripted_frame> script;
  int passes;
  int frames;
  // Window titles in the order they were set: a pause adds one and resuming adds another.
  std::vector<std::string> titles;
  std::vector<std::string> typed_seen;  // what each pass found in the queue
};
void PrintTo(const pause_case& c, std::ostream* os) { *os << c.label; }

class pause : public testing::TestWithParam<pause_case> {};

TEST_P(pause, HoldsTheLoopAndShowsItInTheTitle) {
  const pause_case& c = GetParam();
  project_settings_record s = default_settings();
  s.debug_mode = c.debug_mode ? 1 : 0;
  std::vector<std::string> seen;
  const run_result r = run(c.script, [&](int) { seen.push_back(drain_queue()); }, s);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.passes, c.passes);
  EXPECT_EQ(r.record.frames_presented, c.frames);
  EXPECT_EQ(r.record.titles, c.titles);
  EXPECT_EQ(seen, c.typed_seen);
}

// The cases below refer to these entries by index: 1 loses the focus, 3 holds Escape and 4 brings
// the focus back. The x of entry 2 comes during the pause and the y of entry 5 after it, so the
// pass that follows finds both in the queue.
const std::vector<scripted_frame> pause_script = {
    idle(), focus(true), typed("x"), keys({1}), focus(false), typed("y"), idle()};

// In the last two cases the pause is never lifted: the close and the end of the script each end
// the run from inside the wait. The frame of pass 1 is not presented, which gives two passes and
// one frame, and the paused title is the last one set.
INSTANTIATE_TEST_SUITE_P(
    frame, pause,
    testing::Values(
        // Pass 1's show_frame pauses: entries 2-4 are taken by the wait (the Escape in entry 3 is
        // not polled), the focus comes back, and that show_frame goes on with entry 5.
        pause_case{"pauses_and_resumes",
                   false,
                   pause_script,
                   4,
                   4,
                   {"Standin", "Standin <pause>", "Standin"},
                   {"", "", "xy", ""}},
        // In debug mode the focus loss is ignored, so the Escape of entry 3 ends pass 2's frame.
        pause_case{"never_in_debug_mode",
                   true,
                   pause_script,
                   3,
                   2,
                   {"Standin"},
                   {"", "", "x"}},
        pause_case{"close_while_paused",
                   false,
                   {idle(), focus(true), idle(), closing(), idle(), idle()},
                   2,
                   1,
                   {"Standin", "Standin <pause>"},
                   {"", ""}},
        pause_case{"script_runs_out_while_paused",
                   false,
                   {idle(), focus(true), idle()},
                   2,
                   1,
                   {"Standin", "Standin <pause>"},
                   {"", ""}}),
    [](const testing::TestParamInfo<pause_case>& i) { return std::string(i.param.label); });

// ---- Mouse and keys ----

TEST(input, MouseStateIsClampedToTheDrawingAreaWithBothEndsIncluded) {
  struct reading {
    Number x, y, left, right;
    bool operator==(const reading&) const = default;
  };
  std::vector<reading> seen;
  const run_result r = run(
      {pointer(240, 320, 1, 0), pointer(-5, -7), pointer(0, 0, 0, 1), pointer(480, 640),
       pointer(481, 641, -1, 0), pointer(100000, -100000), pointer(-1, 17)},
      [&](int) {
        reading m{};
        mouse_state(m.x, m.y, m.left, m.right);
        seen.push_back(m);
      });
  ASSERT_EQ(r.passes, 7);
  // 480 and 640 are allowed although the last pixels are 479 and 639; 481, 641 comes back as 480,
  // 640 and negative positions as 0. Buttons hold through entries that do not give them: left,
  // pressed in the first entry, still reads 1 in the second, and right, pressed in the third,
  // still reads 1 in the fourth.
  const std::vector<reading> expected = {{240, 320, 1, 0}, {0, 0, 1, 0},   {0, 0, 0, 1},
                                         {480, 640, 0, 1}, {480, 640, 0, 0}, {480, 0, 0, 0},
                                         {480, 17, 0, 0}};
  EXPECT_EQ(seen, expected);
}

TEST(input, KeyDownReportsThePolledKeysForOnePassByScanCode) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // 0xC8 and 0x48 differ only in bit 7, so the pair shows that an extended key is not taken for
  // its twin. 255 and 256 lie on either side of the upper limit.
  const std::vector<double> probes = {15,   15.9, 16,   0x9C, 0xC8, 0x48, 255, 256,
                                      -1,   -0.5, nan,  inf,  -inf, 1e300};
  std::vector<std::vector<Number>> seen;
  const run_result r =
      run({keys({15}), keys({15, 0x9C, 0xC8, 255, 300, -2}), idle()}, [&](int) {
        std::vector<Number> row;
        for (const double p : probes) row.push_back(key_down(p));
        seen.push_back(row);
      });
  ASSERT_EQ(r.passes, 3);
  // Tab, Tab truncated, Q, keypad Enter, Up (extended), keypad 8 (its non-extended twin), 255,
  // then codes outside 0..255 and not numbers at all.
  EXPECT_EQ(seen[0], (std::vector<Number>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(seen[1], (std::vector<Number>{1, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  // The idle entry holds no key, so everything that was down in pass 1 reads 0 again.
  EXPECT_EQ(seen[2], std::vector<Number>(probes.size(), 0));
}

// ---- Frames: presented pixels, the background, the drawing state ----

TEST(frame, EachFrameStartsFromTheBackgroundAndTheDrawingStateIsReset) {
  const std::uint32_t white = 0xFFFFFF, red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;
  std::vector<engine::framebuffer> at_start;
  std::vector<engine::drawing_state> state_at_start;
  const run_result r = run({idle(), idle(), idle()}, [&](int pass) {
    engine::framebuffer& s = engine::screen();
    at_start.push_back(s);
    state_at_start.push_back(engine::drawing());
    // Each pass leaves a state other than the default, so the checks at the end hold for passes 1
    // and 2 only if show_frame resets it.
    engine::drawing().mode = engine::blend_mode::additive;
    engine::drawing().alpha = 0.25f;
    if (pass == 0) s.at(0, 0) = white;  // no background yet: the next frame starts black
    if (pass == 1) {
      s.at(1, 1) = red;
      // The grab takes the red pixel but no white one, because pass 1 had already started black.
      // Pass 2 then starts with red and without the green drawn after the grab.
      grab_background();
      s.at(2, 2) = green;  // after the grab: in this frame only
    }
    if (pass == 2) s.at(3, 3) = blue;
  });
  ASSERT_EQ(r.passes, 3);
  ASSERT_EQ(r.record.frames.size(), 3u);

  EXPECT_EQ(at_start[1].at(0, 0), 0u);
  EXPECT_EQ(at_start[2].at(1, 1), red);
  EXPECT_EQ(at_start[2].at(2, 2), 0u);
  EXPECT_EQ(at_start[2].at(0, 0), 0u);

  // These are the presented pixels, so they include what was drawn after the grab, such as the
  // green of frame 1.
  EXPECT_EQ(r.record.frames[0].at(0, 0), white);
  EXPECT_EQ(r.record.frames[1].at(1, 1), red);
  EXPECT_EQ(r.record.frames[1].at(2, 2), green);
  EXPECT_EQ(r.record.frames[2].at(1, 1), red);
  EXPECT_EQ(r.record.frames[2].at(2, 2), 0u);
  EXPECT_EQ(r.record.frames[2].at(3, 3), blue);

  for (const engine::drawing_state& d : state_at_start) {
    EXPECT_EQ(d.mode, engine::blend_mode::opaque);
    EXPECT_EQ(d.alpha, 1.0f);
  }
}

}  // namespace
}  // namespace frame_test
