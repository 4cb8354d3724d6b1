// The checks on the committed media, and on copies of them with one fault each.
#include "tools/media_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/font_rules.h"
#include "tools/png_io.h"

namespace {

using namespace media_tool;

// Holds the committed font and title pictures to two demands: the checks must find nothing wrong
// with them, and must name the fault when one is put into a copy. Each fault case pairs a function
// that damages a copy with text that the failure list must contain. The copy is taken afresh from
// the good picture for each case, so faults do not add up. The fault tests first assert what they
// need of the undamaged picture, since a failure could not otherwise be put down to the damage.
const std::string media_dir = PLURIMETRA_MEDIA_DIR;

// A failed read is recorded without stopping the test, so the caller goes on with whatever the
// reader left in the picture. The alpha flag is handed out only when the caller passes a pointer
// for it.
rgba_image read_media(const char* file, colour_key key, bool* has_alpha = nullptr) {
  rgba_image img;
  bool alpha = false;
  std::string why;
  EXPECT_TRUE(read_png(media_dir + "/" + file, key, img, alpha, why)) << file << ": " << why;
  if (has_alpha != nullptr) *has_alpha = alpha;
  return img;
}

// An empty list gives an empty string, so comparing with "" both demands no failures and prints
// them all when there are some.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Matches a part of a line, so a case can leave out measured numbers that follow, as in "ends at
// x".
bool mentions(const std::vector<std::string>& failures, std::string_view needle) {
  for (const std::string& f : failures) {
    if (f.find(needle) != std::string::npos) return true;
  }
  return false;
}

TEST(MediaCheck, CommittedMediaFit) {
  bool has_alpha = false;
  const rgba_image font = read_media("sans.png", colour_key::font);
  const rgba_image title = read_media("title.png", colour_key::sprite, &has_alpha);
  EXPECT_EQ(joined(check_font(font)), "");
  EXPECT_EQ(joined(check_title(title, has_alpha)), "");
}

// Pixel of a code's cell.
std::uint8_t* cell_pixel(rgba_image& font, int code, int x, int y) {
  // Codes run 16 to a row: 'g' is 103, so its cell is in column 7 of row 6. The layout is measured
  // from the picture as it stands at the call, and the returned pointer writes straight into that
  // picture.
  const font_layout l = measure_font(font);
  return font.at((code % 16) * l.cell_width + x, (code / 16) * l.cell_height + y);
}

void for_cell(rgba_image& font, int code, const std::function<void(std::uint8_t*)>& f) {
  const font_layout l = measure_font(font);
  for (int y = 0; y < l.cell_height; ++y) {
    for (int x = 0; x < l.cell_width; ++x) f(cell_pixel(font, code, x, y));
  }
}

// Every cell moved into a cell one column wider.
rgba_image widened_cells(const rgba_image& font) {
  // The row of 16 cells is kept while each cell gains a blank last column. With cells 9 wide, x =
  // 9 is the first pixel of column 1 and moves to 10, and x = 17 moves to 18. Widening twice
  // therefore gives the 11 that the first font case expects.
  const font_layout l = measure_font(font);
  rgba_image out((l.cell_width + 1) * 16, font.height);
  for (int y = 0; y < font.height; ++y) {
    for (int x = 0; x < 16 * l.cell_width; ++x) {
      const int to = (x / l.cell_width) * (l.cell_width + 1) + x % l.cell_width;
      std::copy_n(font.at(x, y), 4, out.at(to, y));
    }
  }
  return out;
}

void set_ink(std::uint8_t* p) {
  p[0] = p[1] = p[2] = 255;
  p[3] = 255;
}

TEST(MediaCheck, EachFontFaultIsReported) {
  const rgba_image good = read_media("sans.png", colour_key::font);
  ASSERT_EQ(joined(check_font(good)), "");
  const struct {
    const char* fault;
    std::function<void(rgba_image&)> make;
    std::vector<const char*> expected;
  } cases[] = {
      {"cells 10 wide and more",
       [](rgba_image& f) { f = widened_cells(widened_cells(f)); },
       {"cell width 11 above 10", "field box: ends at x"}},
      {"descender on the next list row",
       [](rgba_image& f) { set_ink(cell_pixel(f, 'g', 3, 15)); },
       {"character 103 'g': ink reaches row 15"}},
      {"heading on its underline",
       [](rgba_image& f) { set_ink(cell_pixel(f, 'N', 3, 14)); },
       {"heading: ends at y 459"}},
      {"back-quote missing",
       [](rgba_image& f) { for_cell(f, '`', [](std::uint8_t* p) { p[3] = 0; }); },
       {"character 96 '`': missing"}},
      {"dim glyph",
       [](rgba_image& f) {
         for_cell(f, 'I', [](std::uint8_t* p) {
           p[0] = p[1] = p[2] = static_cast<std::uint8_t>(p[0] / 2);
         });
       },
       {"character 73 'I': too faint"}},
      {"coverage in alpha over white",
       [](rgba_image& f) {
         // Alpha must take the level before the colour is overwritten with white. A grey of 128 at
         // full alpha becomes white at alpha 128: about the same when blended over black, but full
         // white when printed opaque. Clear pixels are skipped so that they stay clear.
         for_cell(f, 'A', [](std::uint8_t* p) {
           if (p[3] == 0) return;
           p[3] = p[0];
           p[0] = p[1] = p[2] = 255;
         });
       },
       {"character 65 'A': opaque print bolder than blended"}},
      {"wide I pushes the longest line out",
       [](rgba_image& f) {
         // Inks row 11 from the left edge up to the last column but one. The glyph stays inside
         // its cell but grows wide, which lengthens any proportional line holding an I.
         const int w = measure_font(f).cell_width;
         for (int x = 0; x < w - 1; ++x) set_ink(cell_pixel(f, 'I', x, 11));
       },
       {"instruction 5: ends at x"}},
      {"marks in the space cell",
       [](rgba_image& f) { set_ink(cell_pixel(f, ' ', 2, 2)); },
       {"space cell is not blank"}},
      {"too narrow for 16 columns",
       [](rgba_image& f) { f = rgba_image(15, 8); },
       {"font picture too small"}},
  };
  for (const auto& c : cases) {
    rgba_image font = good;
    c.make(font);
    const std::vector<std::string> failures = check_font(font);
    // Every expected text must turn up, but further failures are allowed, because one fault can
    // break several rules.
    for (const char* e : c.expected) {
      EXPECT_TRUE(mentions(failures, e)) << c.fault << ": wanted \"" << e << "\" in\n"
                                         << joined(failures);
    }
  }
}

TEST(MediaCheck, EachTitleFaultIsReported) {
  bool has_alpha = false;
  const rgba_image good = read_media("title.png", colour_key::sprite, &has_alpha);
  // The cases below start from an alpha flag of true, which has to hold for the committed file
  // too.
  ASSERT_TRUE(has_alpha);
  const struct {
    const char* fault;
    std::function<void(rgba_image&, bool&)> make;
    const char* expected;
  } cases[] = {
      {"one column short", [](rgba_image& t, bool&) { t = rgba_image(241, t.height); },
       "title width 241"},
      {"reaches the labels",
       [](rgba_image& t, bool&) {
         rgba_image tall(t.width, 106);
         // The width is unchanged, so the rows keep their length and one straight copy puts them
         // at the top. The added rows stay below them.
         std::copy(t.bytes.begin(), t.bytes.end(), tall.bytes.begin());
         t = tall;
       },
       "title height 106"},
      {"an RGB file", [](rgba_image&, bool& alpha) { alpha = false; }, "no alpha channel"},
      {"nothing drawn", [](rgba_image& t, bool&) { t = rgba_image(t.width, t.height); },
       "fully transparent"},
      {"cut at the right edge",
       [](rgba_image& t, bool&) { t.at(t.width - 1, t.height / 2)[3] = 200; },
       "touches the picture's edge"},
  };
  for (const auto& c : cases) {
    rgba_image title = good;
    // The flag travels apart from the pixels, so the RGB case can clear it and leave the picture
    // as it was.
    bool alpha = true;
    c.make(title, alpha);
    const std::vector<std::string> failures = check_title(title, alpha);
    EXPECT_TRUE(mentions(failures, c.expected)) << c.fault << ":\n" << joined(failures);
  }
}

}  // namespace
