// load_font, load_sprite and select_font on real files in a scratch working directory.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/errors.h"
#include "engine/media/media.h"
#include "png_fixture.h"
#include "tests/core/named_program.h"

namespace {

constexpr double nan_v = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_v = std::numeric_limits<double>::infinity();

text_value name(std::string_view s) { return text_value(s); }

// 128 x 64 RGB, white glyphs on black: 'A' in columns 1-3 of its cell, 'j' in columns 2-3.
media_test::bytes font_file() {
  media_test::png_spec picture;
  picture.width = 128;
  picture.height = 64;
  picture.colour_type = PNG_COLOR_TYPE_RGB;
  picture.samples.assign(128 * 64 * 3, 0);
  const auto ink = [&picture](int code, int x, int y) {
    // Index of the pixel's red sample: 16 cells to a row, 8 by 8 pixels each, 3 samples a pixel.
    // 'A' is 65, so cell column 1 and row 4; its pixel (1, 4) is at (36 * 128 + 9) * 3 = 13851.
    const std::size_t at =
        (static_cast<std::size_t>(code / 16 * 8 + y) * 128 + code % 16 * 8 + x) * 3;
    picture.samples[at] = picture.samples[at + 1] = picture.samples[at + 2] = 255;
  };
  for (int x = 1; x <= 3; ++x) ink('A', x, 4);
  // The two pixels of 'j' lie on different rows, so its width comes out right only if the whole
  // cell is measured.
  ink('j', 2, 2);
  ink('j', 3, 6);
  return media_test::encode_png(picture);
}

media_test::bytes sprite_file() {
  media_test::png_spec picture;
  picture.width = 2;
  picture.colour_type = PNG_COLOR_TYPE_RGB;
  // The first pixel has the sprite key's colour and must decode with alpha 0; the second stays
  // opaque.
  picture.samples = {255, 0, 128, 255, 0, 0};
  return media_test::encode_png(picture);
}

// Gives each test a scratch folder as working directory, holding a good font, a good sprite, a
// file that is not a PNG and a PNG too small for a font. The slots and the error code are shared
// by the whole process, so SetUp resets them to keep one test's loads out of the next.
class MediaSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/media_slots_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    media_test::write_file("font.png", font_file());
    media_test::write_file("sprite.png", sprite_file());
    media_test::write_file("garbage.png", {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'});
    media_test::png_spec tiny;  // 15 x 8: less than a pixel a column
    tiny.width = 15;
    tiny.height = 8;
    tiny.samples.assign(15 * 8, 255);
    media_test::write_file("tiny.png", media_test::encode_png(tiny));
    engine::reset_media();
    set_error_code(0);
  }
  void TearDown() override {
    engine::reset_media();
    // Leaves the folder before removing it; otherwise the process would stand in a deleted
    // directory and the next SetUp could not read its current path.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  // Compares the pointers, not the pixels: a loaded font that looked the same would not count as
  // the built-in one.
  static bool current_is_builtin() { return engine::current_font() == engine::builtin_font(); }

  std::string dir_;
  std::filesystem::path previous_;
};

TEST_F(MediaSlots, StartsWithTheBuiltInFontAndNoSprites) {
  EXPECT_TRUE(current_is_builtin());
  for (int slot : {0, 99, 1023}) EXPECT_EQ(engine::sprite_image(slot), nullptr);
}

TEST_F(MediaSlots, LoadFontFillsTheSlotAndMakesItCurrent) {
  // A stale code, to show that a successful load clears it.
  set_error_code(5);
  load_font(name("font.png"), 7);
  EXPECT_EQ(last_error_code(), 0);
  const engine::bitmap_font& font = *engine::current_font();
  ASSERT_FALSE(current_is_builtin());
  EXPECT_EQ(font.cell_width, 8);
  EXPECT_EQ(font.char_count, 128);
  // Black is the font key, so the glyphs are measured on their white ink alone.
  EXPECT_EQ(font.widths['A'], 4);
  // Ink in columns 2 and 3 is two wide, plus one column of spacing. The space takes the width of
  // 'j', and the empty 'B' gets the full cell of 8.
  EXPECT_EQ(font.widths['j'], 3);
  EXPECT_EQ(font.widths[' '], 3);
  EXPECT_EQ(font.widths['B'], 8);
  EXPECT_EQ(font.image.pixels[0], 0x00000000u);

  select_font(0);
  EXPECT_TRUE(current_is_builtin());
  select_font(7);
  // Selecting the slot again gives the same font object, so the slot kept it while another font
  // was current.
  EXPECT_EQ(engine::current_font().get(), &font);
}

TEST_F(MediaSlots, AFailedFontLoadPutsTheBuiltInFontInTheSlotAndKeepsItCurrent) {
  // The explicit length 9 keeps the NUL and the text after it in the view. The "." names a folder,
  // not a file.
  const std::string_view names[] = {
      "missing.png", "garbage.png", "tiny.png", "", std::string_view("\0font.png", 9), "."};
  for (std::string_view file : names) {
    SCOPED_TRACE(std::string(file));
    load_font(name("font.png"), 3);
    load_font(name("font.png"), 7);
    // Makes slot 3 current, so the built-in font seen below can only come from the failed load
    // having switched to slot 7.
    select_font(3);
    load_font(name(file), 7);
    EXPECT_EQ(last_error_code(), 3);
    EXPECT_TRUE(current_is_builtin()) << "slot 7 is current and holds the built-in font";
    // Slot 3 still has its own font: the failure replaced slot 7 alone.
    select_font(3);
    EXPECT_FALSE(current_is_builtin());
  }
}

// Each refused file gives one line on standard error: the file, the reason, what is used instead.
// A good file gives none.
TEST_F(MediaSlots, ARefusedFileIsNamedOnStandardError) {
  struct refusal {
    bool font;
    std::string_view file;
    std::string line;  // after "plurimetra: " and the folder; empty: none
  };
  // The "." resolves to the folder with nothing after the slash, hence a line that starts at the
  // colon. The line feed in the last name is printed as '?', which keeps the message on one line.
  const refusal cases[] = {
      {true, "font.png", ""},
      {false, "sprite.png", ""},
      {true, "missing.png", "missing.png: file not found; the built-in font"},
      {true, "tiny.png", "tiny.png: too small for a font; the built-in font"},
      {false, "garbage.png", "garbage.png: not a PNG; not shown"},
      {false, ".", ": not a file; not shown"},
      {false, "line\nfeed.png", "line?feed.png: file not found; not shown"},
  };
  core_test::name_the_program();
  for (const refusal& c : cases) {
    SCOPED_TRACE(std::string(c.file));
    testing::internal::CaptureStderr();
    if (c.font) {
      load_font(name(c.file), 1);
    } else {
      load_sprite(name(c.file), 1);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.line.empty() ? "" : "plurimetra: " + dir_ + "/" + c.line + "\n");
  }
}

TEST_F(MediaSlots, TheFileNameEndsAtTheFirstNul) {
  // 13 is 8 letters, the NUL and 4 more. Without a length the view would stop at the NUL by
  // itself, and the engine's own cut would go untested.
  load_font(name(std::string_view("font.png\0junk", 13)), 2);
  EXPECT_EQ(last_error_code(), 0);
  EXPECT_FALSE(current_is_builtin());
  load_sprite(name(std::string_view("sprite.png\0.bak", 15)), 5);
  EXPECT_EQ(last_error_code(), 0);
  EXPECT_NE(engine::sprite_image(5), nullptr);
}

TEST_F(MediaSlots, BadFontSlotsSetCode7AndChangeNothing) {
  load_font(name("font.png"), 3);
  const engine::bitmap_font* before = engine::current_font().get();
  // Valid slots are 0 to 31, and 32.5 truncates to 32, just outside. The huge values, infinities
  // and NaN have no int value, so the range has to be checked before any conversion to int.
  for (double slot : {32.0, 32.5, -1.0, -31.0, 1e300, -1e300, inf_v, -inf_v, nan_v}) {
    SCOPED_TRACE(slot);
    // The file is missing as well, yet the code is 7 and not 3: the bad slot decides.
    load_font(name("missing.png"), slot);
    EXPECT_EQ(last_error_code(), 7);
    EXPECT_EQ(engine::current_font().get(), before);
    // Cleared so that the next 7 must come from select_font.
    set_error_code(0);
    select_font(slot);
    EXPECT_EQ(last_error_code(), 7);
    EXPECT_EQ(engine::current_font().get(), before);
  }
}

TEST_F(MediaSlots, SlotNumbersAreTruncatedTowardZero) {
  load_font(name("font.png"), 31.9);
  EXPECT_EQ(last_error_code(), 0);
  // The load made its slot current, so the test moves away first; coming back through 31 proves
  // where 31.9 was stored.
  select_font(0);
  select_font(31);
  EXPECT_FALSE(current_is_builtin());
  load_font(name("font.png"), -0.5);  // truncates to slot 0
  EXPECT_EQ(last_error_code(), 0);
  select_font(31);
  select_font(0);
  EXPECT_FALSE(current_is_builtin());
  load_sprite(name("sprite.png"), 1023.7);
  EXPECT_EQ(last_error_code(), 0);
  EXPECT_NE(engine::sprite_image(1023), nullptr);
}

TEST_F(MediaSlots, SelectFontLeavesTheErrorCodeAlone) {
  load_font(name("font.png"), 7);
  load_sprite(name("missing.png"), 99);
  ASSERT_EQ(last_error_code(), 3);
  select_font(7);
  EXPECT_EQ(last_error_code(), 3);
  EXPECT_FALSE(current_is_builtin());
}

TEST_F(MediaSlots, LoadSpriteFillsOrEmptiesTheSlot) {
  set_error_code(9);
  load_sprite(name("sprite.png"), 99);
  EXPECT_EQ(last_error_code(), 0);
  const engine::image_rgba* sprite = engine::sprite_image(99).get();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->width, 2);
  EXPECT_EQ(sprite->pixels, (std::vector<std::uint32_t>{0x00FF0080, 0xFFFF0000}));

  // A failed load does not keep the older sprite: the slot ends up empty.
  load_sprite(name("garbage.png"), 99);
  EXPECT_EQ(last_error_code(), 3);
  EXPECT_EQ(engine::sprite_image(99), nullptr);
}

TEST_F(MediaSlots, BadSpriteSlotsSetCode7AndChangeNothing) {
  load_sprite(name("sprite.png"), 99);
  const engine::image_rgba* before = engine::sprite_image(99).get();
  for (double slot : {1024.0, -1.0, 1e300, -inf_v, nan_v}) {
    SCOPED_TRACE(slot);
    set_error_code(0);
    load_sprite(name("sprite.png"), slot);
    EXPECT_EQ(last_error_code(), 7);
    EXPECT_EQ(engine::sprite_image(99).get(), before);
  }
  // Reading a slot out of range gives null, the same answer as for an empty slot.
  for (int slot : {-1, 1024, 1 << 30}) EXPECT_EQ(engine::sprite_image(slot), nullptr);
}

TEST_F(MediaSlots, TheSetUpSequenceLeavesCode3OnlyWhenTheSpriteFailed) {
  // Each load overwrites the code. The font's failure sets 3, the good sprite sets it back to 0,
  // and select_font leaves it, so only the last load's result remains.
  load_font(name("missing.png"), 7);
  load_sprite(name("sprite.png"), 99);
  select_font(7);
  EXPECT_EQ(last_error_code(), 0);
  EXPECT_TRUE(current_is_builtin());

  load_font(name("font.png"), 7);
  load_sprite(name("missing.png"), 99);
  select_font(7);
  EXPECT_EQ(last_error_code(), 3);
}

TEST_F(MediaSlots, ResetMediaEmptiesEverySlot) {
  load_font(name("font.png"), 4);
  load_sprite(name("sprite.png"), 0);
  engine::reset_media();
  EXPECT_TRUE(current_is_builtin());
  // Selecting slot 4 again shows that the slot itself was emptied, not just the current selection.
  select_font(4);
  EXPECT_TRUE(current_is_builtin());
  EXPECT_EQ(engine::sprite_image(0), nullptr);
}

}  // namespace
