// Fuzz entry for the three number forms. Each input is read twice: whole, as a text for
// number_from_text; and as a value with two counts for text_from_number and format_number.
// glibc is the oracle throughout: printf's "%.10g" and "%.*f" are exact, and strtod reads the
// same decimal grammar where it does not go on into hexadecimal, "inf" or "nan".
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/number_forms.h"

namespace {

[[noreturn]] void fail(const char* rule, const std::string& detail) {
  std::fprintf(stderr, "number forms: %s: %s\n", rule, detail.c_str());
  std::abort();
}

std::string hex(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a", v);
  return buffer;
}

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Reads bytes in order; past the end it gives zeros.
struct byte_reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  std::uint8_t byte() { return at < size ? data[at++] : 0; }
  double raw_double() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t{byte()} << (8 * i);
    return std::bit_cast<double>(bits);
  }
  // Mostly a whole count from -100 to 1299; a tag byte of 0xF0 or more takes a raw double, for
  // the odd counts (NaN, infinities, huge, fractions).
  double count() {
    const std::uint8_t tag = byte();
    if (tag >= 0xF0) return raw_double();
    const unsigned low = byte();
    return static_cast<double>(static_cast<int>((tag | (low << 8)) % 1400) - 100);
  }
};

void check_number_from_text(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const double value = number_from_text(text_value(bytes));
  // strtod stops at the first zero byte, as the decimal grammar does.
  char* end = nullptr;
  const double oracle = std::strtod(bytes.c_str(), &end);
  const std::string_view consumed(bytes.c_str(), static_cast<std::size_t>(end - bytes.c_str()));
  if (consumed.find_first_of("xXiInN") != std::string_view::npos) return;  // beyond the grammar
  if (!same_bits(value, oracle)) fail("number_from_text differs from strtod", hex(value) + " vs " + hex(oracle));
}

void check_text_from_number(double v) {
  text_value t;
  text_from_number(t, v);
  if (t.length() > format_number_max_length) fail("text_from_number too long", t.c_str());
  if (!std::isfinite(v)) {
    const char* expected = std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
    if (t.view() != expected) fail("text_from_number of a non-finite value", t.c_str());
    return;
  }
  char oracle[64];
  std::snprintf(oracle, sizeof oracle, "%.10g", v);
  if (t.view() != oracle) fail("text_from_number differs from %.10g", std::string(t.view()) + " vs " + oracle);
  const double back = number_from_text(t);
  if (!same_bits(back, std::strtod(oracle, nullptr))) fail("read-back of text_from_number", t.c_str());
}

void check_format_number(double width, double decimals, double v) {
  constexpr std::size_t cut = format_number_max_length;
  const text_value t = format_number(width, decimals, v);
  if (t.length() > cut) fail("format_number too long", std::to_string(t.length()));

  // The expected text: glibc's digits, with counts truncated and held at 0 from below. Past 1300
  // decimals the exact expansion of every double has ended, so further digits are zeros and only
  // count toward the padding.
  const double w = std::isnan(width) ? 0 : std::fmax(std::trunc(width), 0);
  const double d = std::isnan(decimals) ? 0 : std::fmax(std::trunc(decimals), 0);
  std::string body;
  double length = 0;
  if (!std::isfinite(v)) {
    body = std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
    length = static_cast<double>(body.size());
  } else {
    const int shown = d > 1300 ? 1300 : static_cast<int>(d);
    std::vector<char> buffer(2048);
    const int n = std::snprintf(buffer.data(), buffer.size(), "%.*f", shown, v);
    body.assign(buffer.data(), static_cast<std::size_t>(n));
    length = static_cast<double>(n) + (d - shown);
  }
  const double pad = w - length;
  std::string expected = pad > 0 ? std::string(pad >= cut ? cut : static_cast<std::size_t>(pad), ' ') : "";
  expected += body;
  if (expected.size() > cut) expected.resize(cut);
  if (t.view() != expected) {
    fail("format_number differs from %.*f",
         hex(v) + " width " + hex(width) + " decimals " + hex(decimals) + ": \"" + std::string(t.view()) +
             "\" vs \"" + expected + "\"");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_number_from_text(data, size);
  byte_reader in{data, size};
  const double v = in.raw_double();
  const double width = in.count();
  const double decimals = in.count();
  check_text_from_number(v);
  check_format_number(width, decimals, v);
  return 0;
}
