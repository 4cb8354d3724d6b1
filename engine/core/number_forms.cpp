// Numbers to texts and back, locale-free, through std::to_chars and std::from_chars.
#include "engine/core/number_forms.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace {

// The smallest subnormal is 2^-1074, whose exact decimal expansion has 1074 fractional digits, so
// no double needs more: past this precision only zeros follow.
constexpr int exact_decimals = 1074;
// Sign, the 309 whole digits of the largest double, the point and every exact fractional digit.
constexpr std::size_t fixed_buffer_size = 1 + 309 + 1 + exact_decimals + 8;

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t count_digits(std::string_view s, std::size_t from) {
  std::size_t i = from;
  while (i < s.size() && is_digit(s[i])) ++i;
  return i - from;
}

const char* non_finite_text(double v) {
  if (std::isnan(v)) return "nan";
  return v < 0 ? "-inf" : "inf";
}

// For a decimal that from_chars found out of range: true when it lies above the largest double,
// false when below the smallest subnormal. `mantissa` holds digits with at most one point and
// at least one non-zero digit; `exponent` is the written exponent, already saturated.
bool overflows(std::string_view mantissa, std::int64_t exponent) {
  constexpr std::int64_t cap = std::int64_t{1} << 40;
  const std::size_t point = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, point);
  const std::size_t first = whole.find_first_not_of('0');
  std::int64_t order = 0;  // the value lies in [10^(order-1), 10^order) before the exponent
  if (first != std::string_view::npos) {
    const std::size_t n = whole.size() - first;
    order = n > static_cast<std::size_t>(cap) ? cap : static_cast<std::int64_t>(n);
  } else if (point != std::string_view::npos) {
    const std::string_view fraction = mantissa.substr(point + 1);
    const std::size_t zeros = fraction.find_first_not_of('0');
    order = zeros > static_cast<std::size_t>(cap) ? -cap : -static_cast<std::int64_t>(zeros);
  }
  return order + exponent > 0;
}

}  // namespace

void text_from_number(text_value& text, Number v) {
  if (!std::isfinite(v)) {
    text_from_cstring(text, non_finite_text(v));
    return;
  }
  // "%.10g" needs at most 17 characters ("-1.234567891e-308").
  char buffer[32];
  // A whole number of at most ten digits prints as its digits under "%.10g"; the integer form
  // gives them without the digit generation of a precision-bound double conversion, which
  // dominates a pass that prints a few such numbers. -0 keeps its sign through the general form.
  if (std::fabs(v) < 1e10 && v == std::trunc(v) && !(v == 0 && std::signbit(v))) {
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(v));
    text.bytes().assign(buffer, r.ptr);
    return;
  }
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 10);
  text.bytes().assign(buffer, r.ec == std::errc{} ? r.ptr : buffer);
}

Number number_from_text(const text_value& text) {
  const std::string_view s = text.view();
  std::size_t i = 0;
  while (i < s.size() && is_space(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const std::size_t mantissa_start = i;
  const std::size_t whole_digits = count_digits(s, i);
  i += whole_digits;
  std::size_t fraction_digits = 0;
  if (i < s.size() && s[i] == '.') {
    fraction_digits = count_digits(s, i + 1);
    if (whole_digits + fraction_digits > 0) i += 1 + fraction_digits;
  }
  if (whole_digits + fraction_digits == 0) return 0;
  const std::size_t mantissa_end = i;

  // An exponent counts only when at least one digit follows its letter and optional sign.
  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      exponent_negative = s[j] == '-';
      ++j;
    }
    const std::size_t digits = count_digits(s, j);
    if (digits > 0) {
      for (std::size_t k = j; k < j + digits; ++k) {
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[k] - '0');
      }
      if (exponent_negative) exponent = -exponent;
      i = j + digits;
    }
  }

  // from_chars takes no '+' and the sign is applied afterwards; rounding to nearest is symmetric,
  // so the negated result is the correctly rounded negative value.
  double value = 0;
  const std::from_chars_result r =
      std::from_chars(s.data() + mantissa_start, s.data() + i, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    const std::string_view mantissa = s.substr(mantissa_start, mantissa_end - mantissa_start);
    value = overflows(mantissa, exponent) ? HUGE_VAL : 0.0;
  } else if (r.ec != std::errc{}) {
    value = 0;
  }
  return negative ? -value : value;
}

text_value format_number(Number width, Number decimals, Number v) {
  constexpr std::size_t max_length = format_number_max_length;
  // Counts settle in double: NaN counts as 0, below 0 as 0, and no conversion can overflow.
  const double wanted_width = std::isnan(width) ? 0 : std::trunc(width);
  double wanted_decimals = std::isnan(decimals) ? 0 : std::trunc(decimals);
  if (wanted_decimals < 0) wanted_decimals = 0;

  char body[fixed_buffer_size];
  std::size_t body_length = 0;
  double full_length = 0;  // the whole text's length before padding, beyond the buffer if need be
  if (!std::isfinite(v)) {
    const std::string_view word = non_finite_text(v);
    word.copy(body, word.size());
    body_length = word.size();
    full_length = static_cast<double>(body_length);
  } else {
    const int precision =
        wanted_decimals > exact_decimals ? exact_decimals : static_cast<int>(wanted_decimals);
    const std::to_chars_result r =
        std::to_chars(body, body + sizeof body, v, std::chars_format::fixed, precision);
    body_length = r.ec == std::errc{} ? static_cast<std::size_t>(r.ptr - body) : 0;
    // Decimals past the exact expansion are zeros; they are never needed in the buffer, since
    // its text is already longer than the cut, but they count for the padding.
    full_length = static_cast<double>(body_length) + (wanted_decimals - precision);
  }

  const double pad = wanted_width - full_length;  // NaN (infinite counts) pads nothing
  const std::size_t blanks =
      pad > 0 ? (pad >= static_cast<double>(max_length) ? max_length : static_cast<std::size_t>(pad)) : 0;
  const std::size_t shown = body_length < max_length - blanks ? body_length : max_length - blanks;

  text_value result;
  result.bytes().reserve(blanks + shown);
  result.bytes().append(blanks, ' ').append(body, shown);
  return result;
}
