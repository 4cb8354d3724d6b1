#include "tools/media_check.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "app/layout.h"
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
  std::string where;
};

constexpr int last_column = layout::window_width - 1;
constexpr int last_row = layout::window_height - 1;
constexpr int right_of(const layout::box& b) { return b.x + b.w - 1; }
constexpr int bottom_of(const layout::box& b) { return b.y + b.h - 1; }

// The widest texts at their places in the layout. Boxes are filled black inside a one-pixel
// outline: a value's ink keeps off the outline, a list entry keeps one pixel more of room, a label
// stays above the box under it and left of the next list, and the heading stays above its
// underline.
std::vector<placed_text> placed_texts() {
  using namespace layout;
  const auto value_in = [](const box& b, std::string_view text, const char* where) {
    return placed_text{text, b.x + 1, b.y + 1, false, right_of(b), bottom_of(b), where};
  };
  const auto entry_in = [](const pick_list& l, int row, std::string_view text, const char* where) {
    return placed_text{text, l.text_x, row_pitch * row + text_offset, false,
                       right_of(l.outline) - 2, bottom_of(l.outline) - 1, where};
  };
  std::vector<placed_text> texts = {
      value_in(x1_field.area, "1777.777778_", "field box"),
      value_in(ratio_box, "1777.778", "ratio box"),
      entry_in(widths_list, 12, "1920", "widths list"),
      entry_in(heights_list, 12, "1080", "heights list"),
      entry_in(aspect_list, 4, "16:10", "aspect list"),
  };

  // Per label, in the layout's order; a field's outline lies one pixel outside its box.
  const struct {
    int max_right;
    int max_bottom;
    const char* where;
  } label_room[] = {
      {last_column, x1_field.area.y - 2, "label X1"},
      {last_column, y1_field.area.y - 2, "label Y1"},
      {last_column, x2_field.area.y - 2, "label X2"},
      {last_column, y2_field.area.y - 2, "label Y2"},
      {last_column, ratio_box.y - 2, "ratio label"},
      {heights_list.outline.x - 1, widths_list.outline.y - 1, "widths label"},
      {aspect_list.outline.x - 1, heights_list.outline.y - 1, "heights label"},
      {last_column, aspect_list.outline.y - 1, "aspect label"},
  };
  static_assert(std::size(label_room) == std::size(labels));
  for (std::size_t i = 0; i < std::size(labels); ++i) {
    texts.push_back({labels[i].text, labels[i].x, labels[i].y, true, label_room[i].max_right,
                     label_room[i].max_bottom, label_room[i].where});
  }

  texts.push_back(
      {heading.text, heading.x, heading.y, true, last_column, underline.y - 1, "heading"});
  int y = first_line_y;
  int number = 1;
  for (const char* line : instruction_lines) {
    texts.push_back(
        {line, lines_x, y, true, last_column, last_row, "instruction " + std::to_string(number++)});
    y += line_pitch;
  }
  texts.push_back({credit.text, credit.x, credit.y, true, last_column, last_row, "credit line"});
  return texts;
}

// The highest label's top row: the title picture, drawn from title_y, must end above it.
constexpr int highest_label_y() {
  int y = layout::window_height;
  for (const layout::placed_text& l : layout::labels) y = std::min(y, l.y);
  return y;
}

constexpr int title_width = 242;
constexpr int title_max_height = highest_label_y() - layout::title_y;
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
    if (ink.bottom >= layout::row_pitch) {
      failures.push_back(code_name(code) + ": ink reaches row " + std::to_string(ink.bottom) +
                         ", overlapping the next list row");
    }
    check_glyph_pixels(font, layout, code, failures);
  }
  for (const placed_text& t : placed_texts()) {
    const ink_box ink = text_ink(font, layout, t.text, t.x, t.y, t.proportional);
    if (ink.empty) {
      failures.push_back(t.where + ": prints nothing");
      continue;
    }
    if (ink.right > t.max_right) {
      failures.push_back(t.where + ": ends at x " + std::to_string(ink.right) +
                         ", past " + std::to_string(t.max_right));
    }
    if (ink.bottom > t.max_bottom) {
      failures.push_back(t.where + ": ends at y " + std::to_string(ink.bottom) +
                         ", past " + std::to_string(t.max_bottom));
    }
  }
  return failures;
}

std::vector<std::string> check_title(const rgba_image& title, bool has_alpha) {
  std::vector<std::string> failures;
  if (!has_alpha) failures.push_back("title has no alpha channel");
  if (title.width != title_width) {
    failures.push_back("title width " + std::to_string(title.width) + ", not " +
                       std::to_string(title_width));
  }
  if (title.height > title_max_height || title.height <= 0) {
    failures.push_back("title height " + std::to_string(title.height) + ", not 1 to " +
                       std::to_string(title_max_height));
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
