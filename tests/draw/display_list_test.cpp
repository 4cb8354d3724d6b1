// Frames that repeat the presented one call for call are recognised and not drawn again; anything
// else that could change the pixels starts the next frame afresh from the background.
#include <gtest/gtest.h>

#include <vector>

#include "engine/draw/display_list.h"
#include "engine/draw/draw.h"
#include "engine/draw/framebuffer.h"
#include "engine/media/media.h"

namespace {

using engine::framebuffer;

class DisplayList : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::reset_media();
    engine::reset_screen(64, 48);
    set_alpha_mode(0);
    draw_rect(0, 0, 64, 48, 0x203040);  // the background
    grab_background();
    background_ = engine::screen_pixels().pixels;
    present();
  }

  // What show_frame does around the host's present.
  bool present() {
    const bool repeats = engine::frame_repeats_presented();
    presented_ = repeats ? engine::screen_pixels().pixels : engine::drawn_screen().pixels;
    engine::start_next_frame();
    engine::reset_drawing_state();
    return repeats;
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

  // The frame drawn from the background by the calls, the slow and certain way.
  static std::vector<std::uint32_t> drawn_afresh(Number bar_y) {
    engine::forget_presented_frame();
    engine::start_from_background();
    draw_widgets(bar_y);
    return engine::screen_pixels().pixels;
  }

  std::vector<std::uint32_t> background_, presented_;
};

TEST_F(DisplayList, ARepeatedFrameIsRecognisedAndShowsTheSamePixels) {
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

TEST_F(DisplayList, AFrameThatDiffersIsDrawnFromTheBackground) {
  draw_widgets(10);
  present();
  draw_widgets(11);  // the bar one row lower: the translucent bar must not blend over the old one
  EXPECT_FALSE(present());
  const std::vector<std::uint32_t> moved = presented_;
  EXPECT_EQ(moved, drawn_afresh(11));
}

TEST_F(DisplayList, AFrameWithFewerCallsIsDrawnFromTheBackground) {
  draw_widgets(10);
  present();
  set_alpha_mode(0);
  draw_rect(4, 4, 20, 10, 0x0000FF);  // the first call alone
  EXPECT_FALSE(present());
  engine::forget_presented_frame();
  engine::start_from_background();
  draw_rect(4, 4, 20, 10, 0x0000FF);
  EXPECT_EQ(presented_, engine::screen_pixels().pixels);
}

TEST_F(DisplayList, LookingAtTheScreenMidFrameShowsTheCallsSoFar) {
  draw_widgets(10);
  present();
  set_alpha_mode(0);
  draw_rect(4, 4, 20, 10, 0x0000FF);  // repeats the first call: only recorded so far
  const framebuffer& seen = engine::screen();
  EXPECT_EQ(seen.at(5, 5), engine::pixel_from_packed(0x0000FF));
  EXPECT_EQ(seen.at(30, 40), background_[40 * 64 + 30]);  // the triangle is not drawn yet
}

TEST_F(DisplayList, ADirectWriteIsGoneInTheNextFrame) {
  draw_widgets(10);
  present();
  engine::screen().at(0, 0) = 0xFFFFFF;
  present();
  draw_widgets(10);
  EXPECT_FALSE(present());
  EXPECT_EQ(presented_, drawn_afresh(10));
  EXPECT_EQ(presented_[0], background_[0]);
}

TEST_F(DisplayList, NewMediaOrANewBackgroundEndTheRepeat) {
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

}  // namespace
