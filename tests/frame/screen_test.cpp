// The frame being built, the grab, and the start of each later frame.
#include "engine/frame/frame.h"

#include <gtest/gtest.h>

#include "engine/core/framebuffer.h"
#include "engine/draw/spans.h"
#include "engine/frame/draw_calls.h"
#include "tests/draw/pixel_check.h"

namespace {

class Frames : public testing::Test {
 protected:
  void SetUp() override {
    engine::reset_frame(480, 640);
    engine::reset_drawing_state();
  }
  // Some tests shrink the screen to 20 x 10 or to no pixels at all, and the frame outlives the
  // fixture, so the size is put back.
  void TearDown() override { engine::reset_frame(480, 640); }
};

// A picture with every pixel different, so that any shift or partial copy shows.
void draw_busy_picture(engine::framebuffer& fb) {
  // The factors are unsigned, so large products wrap instead of overflowing, and the mask keeps
  // the 24 colour bits.
  for (int y = 0; y < fb.height; ++y)
    for (int x = 0; x < fb.width; ++x)
      fb.at(x, y) = static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u) & 0xFFFFFFu;
}

TEST_F(Frames, StartsAt480By640Black) {
  const engine::framebuffer& s = engine::screen();
  EXPECT_EQ(s.width, 480);
  EXPECT_EQ(s.height, 640);
  EXPECT_TRUE(draw_test::frames_equal(s, draw_test::make_frame(480, 640), "fresh screen"));
  EXPECT_EQ(engine::background_image(), nullptr);
}

TEST_F(Frames, NextFrameIsBlackBeforeAnyGrab) {
  draw_busy_picture(engine::screen());
  engine::drop_frame();
  EXPECT_TRUE(
      draw_test::frames_equal(engine::screen(), draw_test::make_frame(480, 640), "no grab"));
}

TEST_F(Frames, EveryLaterFrameStartsWithExactlyTheGrabbedPixels) {
  draw_busy_picture(engine::screen());
  // A copy made before the grab, so the checks below do not rely on what the grab stored.
  const engine::framebuffer grabbed = engine::screen();
  grab_background();
  ASSERT_NE(engine::background_image(), nullptr);
  EXPECT_TRUE(draw_test::frames_equal(*engine::background_image(), grabbed, "background"));
  for (int frame = 0; frame < 3; ++frame) {
    // The white block moves 10 columns each time round; any of it that outlived drop_frame would
    // differ from the grabbed picture.
    engine::fill_rect(engine::screen(), 10 * frame, 5, 300, 400, 0xFFFFFF, {});
    engine::drop_frame();
    EXPECT_TRUE(draw_test::frames_equal(engine::screen(), grabbed, "frame after grab"));
  }
}

TEST_F(Frames, AGrabReplacesTheLastAndAResetForgetsIt) {
  draw_busy_picture(engine::screen());
  grab_background();
  // fill_rect writes its colour as given, so 0x0000FF is expected back unchanged, where draw_rect
  // swaps red and blue.
  engine::fill_rect(engine::screen(), 0, 0, 480, 640, 0x0000FF, {});
  grab_background();
  engine::fill_rect(engine::screen(), 0, 0, 10, 10, 0xFF0000, {});
  engine::drop_frame();
  EXPECT_TRUE(draw_test::frames_equal(engine::screen(), draw_test::make_frame(480, 640, 0x0000FF),
                                      "second grab"));

  // The reset forgets the background along with the old screen, so the next frame starts black
  // instead of from a 480 x 640 picture.
  engine::reset_frame(20, 10);
  EXPECT_EQ(engine::background_image(), nullptr);
  engine::fill_rect(engine::screen(), 0, 0, 5, 5, 0xFF0000, {});
  engine::drop_frame();
  EXPECT_TRUE(
      draw_test::frames_equal(engine::screen(), draw_test::make_frame(20, 10), "after reset"));

  grab_background();
  engine::release_background();
  engine::fill_rect(engine::screen(), 0, 0, 5, 5, 0xFF0000, {});
  engine::drop_frame();
  EXPECT_TRUE(
      draw_test::frames_equal(engine::screen(), draw_test::make_frame(20, 10), "after release"));
}

TEST_F(Frames, NegativeSizesMakeAnEmptyScreen) {
  // The negative width becomes 0 while the height of 3 is kept, and 0 * 3 leaves no pixels.
  // Filling, grabbing and dropping must all work on such a screen and leave it empty.
  engine::reset_frame(-5, 3);
  EXPECT_EQ(engine::screen().width, 0);
  EXPECT_EQ(engine::screen().height, 3);
  EXPECT_TRUE(engine::screen().pixels.empty());
  engine::fill_rect(engine::screen(), 0, 0, 4, 4, 0xFFFFFF, {});
  grab_background();
  engine::drop_frame();
  EXPECT_TRUE(engine::screen().pixels.empty());
}

}  // namespace
