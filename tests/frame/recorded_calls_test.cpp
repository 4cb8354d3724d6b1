// Frames that repeat the presented one call for call are recognised and not drawn again; anything
// else that could change the pixels starts the next frame afresh from the background; a call that
// is only recorded keeps what it draws alive through any change of the media slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/framebuffer.h"
#include "engine/frame/draw_calls.h"
#include "engine/frame/frame.h"
#include "engine/host/headless_host.h"
#include "engine/media/media.h"

namespace {

using engine::framebuffer;

class RecordedCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::reset_media();
    engine::reset_frame(64, 48);
    engine::reset_draw_calls();
    set_alpha_mode(0);
    draw_rect(0, 0, 64, 48, 0x203040);  // the background
    grab_background();
    background_ = engine::background_image()->pixels;
    present();
  }
  void TearDown() override {
    engine::reset_media();
    engine::reset_frame(480, 640);
    engine::reset_draw_calls();
  }

  // What show_frame does around the host: presents and starts the next frame; true when the frame
  // went out as a repeat of the one before.
  bool present() {
    const int repeated = record_.frames_repeated;
    engine::present_frame(host_);
    engine::reset_drawing_state();
    presented_ = record_.frames.back().pixels;
    return record_.frames_repeated > repeated;
  }

  // The widgets of one frame: an opaque box, a translucent bar, a line of text, a triangle.
  static void draw_widgets(Number bar_y) {
    set_alpha_mode(0);
    draw_rect(4, 4, 20, 10, 0x0000FF);
    set_alpha_mode(-0.6);
    draw_rect(2, bar_y, 40, 5, 0x00FF00);
    print_text(text_value("Ab1"), 30, 20, 1);
    begin_polygon(-1, 0);
    polygon_vertex(40, 30, 0, 0, 0xFF0000);
    polygon_vertex(60, 30, 0, 0, 0x00FF00);
    polygon_vertex(50, 45, 0, 0, 0x0000FF);
    end_polygon();
  }

  // Looking at the screen first starts the frame from the background at once, so that every
  // later call draws as it is made: the slow and certain way.
  static void start_drawing_at_once() { engine::screen(); }

  // The frame drawn from the background by the calls, as they are made.
  static std::vector<std::uint32_t> drawn_afresh(Number bar_y) {
    start_drawing_at_once();
    draw_widgets(bar_y);
    return engine::screen().pixels;
  }

  std::vector<std::uint32_t> background_, presented_;
  engine::headless_record record_;  // outlives the host
  engine::headless_host host_{engine::headless_options{}, record_};
};

TEST_F(RecordedCalls, ARepeatedFrameIsRecognisedAndShowsTheSamePixels) {
  draw_widgets(10);
  EXPECT_FALSE(present());
  const std::vector<std::uint32_t> first = presented_;
  for (int i = 0; i < 3; ++i) {
    draw_widgets(10);
    EXPECT_TRUE(present()) << "frame " << i;
    EXPECT_EQ(presented_, first);
  }
  EXPECT_EQ(first, drawn_afresh(10));
}

TEST_F(RecordedCalls, AFrameThatDiffersIsDrawnFromTheBackground) {
  draw_widgets(10);
  present();
  draw_widgets(11);  // the bar one row lower: the translucent bar must not blend over the old one
  EXPECT_FALSE(present());
  const std::vector<std::uint32_t> moved = presented_;
  EXPECT_EQ(moved, drawn_afresh(11));
}

TEST_F(RecordedCalls, AFrameWithFewerCallsIsDrawnFromTheBackground) {
  draw_widgets(10);
  present();
  set_alpha_mode(0);
  draw_rect(4, 4, 20, 10, 0x0000FF);  // the first call alone
  EXPECT_FALSE(present());
  start_drawing_at_once();
  draw_rect(4, 4, 20, 10, 0x0000FF);
  EXPECT_EQ(presented_, engine::screen().pixels);
}

TEST_F(RecordedCalls, LookingAtTheScreenMidFrameShowsTheCallsSoFar) {
  draw_widgets(10);
  present();
  set_alpha_mode(0);
  draw_rect(4, 4, 20, 10, 0x0000FF);  // repeats the first call: only recorded so far
  const framebuffer& seen = engine::screen();
  EXPECT_EQ(seen.at(5, 5), engine::pixel_from_packed(0x0000FF));
  EXPECT_EQ(seen.at(30, 40), background_[40 * 64 + 30]);  // the triangle is not drawn yet
}

TEST_F(RecordedCalls, ADirectWriteIsGoneInTheNextFrame) {
  draw_widgets(10);
  present();
  engine::screen().at(0, 0) = 0xFFFFFF;
  present();
  draw_widgets(10);
  EXPECT_FALSE(present());
  EXPECT_EQ(presented_, drawn_afresh(10));
  EXPECT_EQ(presented_[0], background_[0]);
}

TEST_F(RecordedCalls, NewMediaOrANewBackgroundEndTheRepeat) {
  draw_widgets(10);
  present();
  select_font(3);  // same font, other slot: the font drawn with is the same object
  draw_widgets(10);
  EXPECT_TRUE(present());
  load_font(text_value("no such file.png"), 0);  // the slot's contents change
  draw_widgets(10);
  EXPECT_FALSE(present());
  draw_widgets(10);
  EXPECT_TRUE(present());
  draw_rect(0, 0, 64, 48, 0x102030);
  grab_background();
  EXPECT_FALSE(present());
  draw_widgets(10);
  EXPECT_FALSE(present());
}

// A call made while the frame repeats the presented one is only recorded; when the media it
// draws with change before the frame is drawn (the slot loaded again or emptied, or every slot
// reset), the frame must still show what the call drew when it was made.
struct media_change_case {
  const char* name;
  void (*load)();    // fills the slots the call draws from
  void (*draw)();    // the call, recorded only while the frame repeats
  void (*change)();  // frees what the slots held
};

const text_value font_file(PLURIMETRA_MEDIA "/sans.png");
const text_value sprite_file(PLURIMETRA_MEDIA "/title.png");
const text_value missing_file(PLURIMETRA_MEDIA "/no such file.png");

const media_change_case media_change_cases[] = {
    {"font loaded again", [] { load_font(font_file, 0); },
     [] { print_text(text_value("Ab1 jQ"), 2, 2, 1); }, [] { load_font(missing_file, 0); }},
    {"sprite loaded again", [] { load_sprite(sprite_file, 0); }, [] { draw_sprite(0, -40, 3); },
     [] { load_sprite(missing_file, 0); }},
    {"media reset",
     [] {
       load_font(font_file, 0);
       load_sprite(sprite_file, 0);
     },
     [] {
       draw_sprite(0, -40, 3);
       print_text(text_value("Ab1 jQ"), 2, 20, 1);
     },
     [] { engine::reset_media(); }},
};

TEST_F(RecordedCalls, ACallOnlyRecordedKeepsWhatItDrawsThroughAMediaChange) {
  for (const media_change_case& c : media_change_cases) {
    SCOPED_TRACE(c.name);
    c.load();
    ASSERT_EQ(last_error_code(), 0) << "the media files are part of the checkout";
    const auto frame = [&c](Number box_x) {
      set_alpha_mode(-0.8);
      c.draw();
      set_alpha_mode(0);
      draw_rect(box_x, 30, 10, 10, 0xFF0000);
    };
    frame(40);
    EXPECT_FALSE(present());
    frame(40);
    ASSERT_TRUE(present()) << "the calls of a repeated frame are only recorded";

    set_alpha_mode(-0.8);
    c.draw();  // repeats the presented frame: recorded only
    c.change();
    set_alpha_mode(0);
    draw_rect(41, 30, 10, 10, 0xFF0000);  // differs: the frame is drawn from the recorded calls
    EXPECT_FALSE(present());
    const std::vector<std::uint32_t> replayed = presented_;

    c.load();
    start_drawing_at_once();
    set_alpha_mode(-0.8);
    c.draw();
    c.change();
    set_alpha_mode(0);
    draw_rect(41, 30, 10, 10, 0xFF0000);
    EXPECT_EQ(replayed, engine::screen().pixels);
    present();

    start_drawing_at_once();
    draw_rect(41, 30, 10, 10, 0xFF0000);
    EXPECT_NE(replayed, engine::screen().pixels) << "the call drew something";
    present();
  }
}

}  // namespace
