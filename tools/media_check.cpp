#include "tools/media_check.h"

#include <algorithm>
#include <string_view>

#include "tools/font_rules.h"

namespace media_tool {
namespace {

// A text the program prints, and the pixels its ink must stay within (inclusive).
struct placed_text {
  std::string_view text;
  int x;
  int y;
  bool proportional;
  int max_right;
  int max_bottom;
  const char* where;
};

// Window 480 by 640. Boxes are filled black inside a one-pixel outline; a value's ink keeps off
// the outline, a list entry keeps one pixel more of room, and the heading stays above its
// underline at row 459.
constexpr placed_text placed_texts[] = {
    {"1777.777778_", 30, 340, false, 148, 358, "field box"},
    {"1777.778", 330, 370, false, 448, 388, "ratio box"},
    {"1920", 70, 125 + 15 * 11, false, 121, 307, "widths list"},
    {"1080", 215, 125 + 15 * 11, false, 266, 307, "heights list"},
    {"16:10", 352, 125 + 15 * 3, false, 415, 201, "aspect list"},
    {"X1", 30, 323, true, 479, 337, "label X1"},
    {"Y1", 30, 383, true, 479, 397, "label Y1"},
    {"X2", 180, 323, true, 479, 337, "label X2"},
    {"Y2", 180, 383, true, 479, 397, "label Y2"},
    {"Ratio Multiplier", 330, 352, true, 479, 367, "ratio label"},
    {"Pick X1", 61, 109, true, 204, 124, "widths label"},
    {"Pick Y1", 206, 109, true, 345, 124, "heights label"},
    {"Pick By Aspect", 347, 109, true, 479, 124, "aspect label"},
    {"INSTRUCTIONS", 10, 445, true, 479, 458, "heading"},
    {"ENTER THE SOURCE WIDTH TO X1 AND THE SOURCE HEIGHT TO Y1.", 10, 480, true, 479, 639,
     "instruction 1"},
    {"ALTERNATIVLY CHOOSE FROM THE `PICK` LISTS OF COMMON VALUES.", 10, 500, true, 479, 639,
     "instruction 2"},
    {"ENTER A TARGET VALUE INTO EITHER X2 OR Y2.", 10, 520, true, 479, 639, "instruction 3"},
    {"MISSING VALUE IS AUTOMATICALLY CALCULATED.", 10, 540, true, 479, 639, "instruction 4"},
    {"RATIO MULTIPLIER IS SHOWN FOR INFORMATION ONLY AND CAN NOT BE EDITED.", 10, 560, true,
     479, 639, "instruction 5"},
    // The credit line as the program words it today.
    {"WRITTEN BY THE PLURIMETRA AUTHORS, 2026", 150, 600, true, 479, 639, "credit line"},
};

constexpr int list_pitch = 15;
constexpr int title_width = 242;
constexpr int title_max_height = 105;  // drawn from y 4, ending above the labels at y 109
// A stem at this brightness still adds 23 levels at the faintest additive weight (0.1).
constexpr int min_peak_brightness = 230;
// How much brighter the alpha-tested opaque print of a pixel may be than its blended print.
constexpr int opaque_tolerance = 8;

std::string code_name(int code) {
  std::string name = "character " + std::to_string(code);
  if (code > 32 && code < 127) name += std::string(" '") + static_cast<char>(code) + "'";
  return name;
}

void check_glyph_pixels(const rgba_image& font, const font_layout& layout, int code,
                        std::vector<std::string>& failures) {
  const int x0 = (code % 16) * layout.cell_width;
  const int y0 = (code / 16) * layout.cell_height;
  int peak = 0;
  int worst_excess = 0;
  for (int y = 0; y < layout.cell_height; ++y) {
    for (int x = 0; x < layout.cell_width; ++x) {
      const std::uint8_t* p = font.at(x0 + x, y0 + y);
      if (p[3] == 0) continue;
      const int bright = std::max({p[0], p[1], p[2]});
      peak = std::max(peak, bright * p[3] / 255);
      // Opaque printing writes the pixel as it is; blended printing weighs it by its alpha.
      worst_excess = std::max(worst_excess, bright - bright * p[3] / 255);
    }
  }
  if (peak < min_peak_brightness) {
    failures.push_back(code_name(code) + ": too faint (peak " + std::to_string(peak) + ")");
  }
  if (worst_excess > opaque_tolerance) {
    failures.push_back(code_name(code) + ": opaque print bolder than blended (by " +
                       std::to_string(worst_excess) + ")");
  }
}

}  // namespace

std::vector<std::string> check_font(const rgba_image& font) {
  std::vector<std::string> failures;
  const font_layout layout = measure_font(font);
  if (layout.cell_width <= 0 || layout.cell_height <= 0) {
    failures.push_back("font picture too small for 16 columns");
    return failures;
  }
  if (layout.cell_width > 10) {
    failures.push_back("cell width " + std::to_string(layout.cell_width) +
                       " above 10: 12 fixed cells overflow a 120-pixel field");
  }
  if (layout.inked[' ']) failures.push_back("space cell is not blank");
  for (int code = 33; code <= 126; ++code) {
    const ink_box ink = glyph_ink(font, layout, code);
    if (ink.empty) {
      failures.push_back(code_name(code) + ": missing");
      continue;
    }
    if (ink.bottom >= list_pitch) {
      failures.push_back(code_name(code) + ": ink reaches row " + std::to_string(ink.bottom) +
                         ", overlapping the next list row");
    }
    check_glyph_pixels(font, layout, code, failures);
  }
  for (const placed_text& t : placed_texts) {
    const ink_box ink = text_ink(font, layout, t.text, t.x, t.y, t.proportional);
    if (ink.empty) {
      failures.push_back(std::string(t.where) + ": prints nothing");
      continue;
    }
    if (ink.right > t.max_right) {
      failures.push_back(std::string(t.where) + ": ends at x " + std::to_string(ink.right) +
                         ", past " + std::to_string(t.max_right));
    }
    if (ink.bottom > t.max_bottom) {
      failures.push_back(std::string(t.where) + ": ends at y " + std::to_string(ink.bottom) +
                         ", past " + std::to_string(t.max_bottom));
    }
  }
  return failures;
}

std::vector<std::string> check_title(const rgba_image& title, bool has_alpha) {
  std::vector<std::string> failures;
  if (!has_alpha) failures.push_back("title has no alpha channel");
  if (title.width != title_width) {
    failures.push_back("title width " + std::to_string(title.width) + ", not 242");
  }
  if (title.height > title_max_height || title.height <= 0) {
    failures.push_back("title height " + std::to_string(title.height) + ", not 1 to 105");
  }
  bool any = false;
  bool on_border = false;
  for (int y = 0; y < title.height; ++y) {
    for (int x = 0; x < title.width; ++x) {
      if (title.alpha(x, y) == 0) continue;
      any = true;
      if (x == 0 || y == 0 || x == title.width - 1 || y == title.height - 1) on_border = true;
    }
  }
  if (!any) failures.push_back("title is fully transparent");
  if (on_border) failures.push_back("title ink touches the picture's edge and looks cut off");
  return failures;
}

}  // namespace media_tool
