// Keyboard entry into the selected field: one typed character per call, edited through the
// value's text and read back.
#include "app/app.h"

namespace {
// Entry keeps a field to what its text shows: a typed digit that would give the text more than
// this many significant digits is not taken. Without the bound the eleventh digit turns the text
// into exponent form on the next frame and later digits land in the exponent.
constexpr int max_significant_digits = 10;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// True when the candidate text is a plain number of at most ten significant digits (counted from
// the first non-zero digit, on both sides of the point). A text in exponent form, or one that is no
// plain number at all, takes no further digit.
bool within_digit_limit(const text_value& candidate) {
  int significant = 0;
  for (char c : candidate.view()) {
    if (is_digit(c)) {
      if (significant > 0 || c != '0') ++significant;
    } else if (c != '.' && c != '-') {
      return false;
    }
  }
  return significant <= max_significant_digits;
}
}  // namespace

Number edit_field_step(text_value& field_text) {
  text_value typed = read_typed_char();

  if (text_equals_cstring(typed, "\n")) selected_field = field_leaving;

  if (text_differs_cstring(typed, "")) {
    text_value edited;
    if (text_equals_cstring(typed, "\b")) {
      edited = text_mid(field_text, 0, static_cast<Number>(field_text.length()) - 1);
      text_assign(field_text, edited);
    } else {
      edited = text_concat(field_text, typed);
      if (!is_digit(typed.view()[0]) || within_digit_limit(edited)) text_assign(field_text, edited);
    }
    text_release(edited);
  }

  const Number result = number_from_text(field_text);
  text_release(typed);
  return result;
}
