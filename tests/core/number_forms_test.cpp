// The number forms against glibc, whose printf and strtod are exact: "%.10g" for text_from_number,
// "%*.*f" for format_number, strtod for number_from_text on the decimal grammar.
#include "engine/core/number_forms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double nan_v = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_v = std::numeric_limits<double>::infinity();

// The longest result, such as "-1.797693135e+308", has 17 characters, so 64 leaves ample room.
std::string printf_g10(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

// glibc's "%*.*f", cut to the longest text format_number gives.
// Precondition: width at most 1000, decimals at most 2000 (the buffer holds any such text).
std::string printf_fixed(int width, int decimals, double v) {
  // At the limits of the precondition DBL_MAX gives a sign, 309 digits, a point and 2000 decimals,
  // well under 4096.
  std::vector<char> buffer(4096);
  // snprintf returns the length of the full text even when it had to cut it, so n is a valid
  // length for this buffer only while the precondition holds.
  const int n = std::snprintf(buffer.data(), buffer.size(), "%*.*f", width, decimals, v);
  return std::string(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(n), format_number_max_length));
}

std::string from_number(double v) {
  text_value t;
  text_from_number(t, v);
  return std::string(t.view());
}

double read(const std::string& s) { return number_from_text(text_value(s)); }

// Bitwise, so that -0 and +0 differ.
::testing::AssertionResult same_bits(double expected, double actual) {
  // Comparing with == would accept -0 for +0 and would reject a NaN against itself.
  if (std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(actual)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hexfloat << "expected " << expected << ", got " << actual;
}

// Used against glibc by both the %.10g and the fixed-form tests. It pairs values on either side of
// a change, such as 9999999999 and 1e10, where the exponent form begins, and 0.0001 and 0.00001 at
// the small end. NaN is kept out because glibc writes a sign for a negative one and
// text_from_number does not.
const double hand_picked[] = {
    0.0, -0.0, 337.5, 720, 1777.7777777777778, -1777.7777777777778, 1e10, 9999999999.0,
    12345678901.0, 1.23456789e105, 0.0001, 0.00001, 0.4, 2.5, -2.5, 0.125, 1e-300,
    DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, 4503599627370497.0, 1e22, 1e23,
    0.1, 1.0 / 3.0,
};

TEST(TextFromNumber, HandPickedValues) {
  struct form_case {
    double v;
    const char* expected;
  };
  const form_case cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {720, "720"},
      {337.5, "337.5"},
      {1777.7777777777778, "1777.777778"},
      {9999999999.0, "9999999999"},
      {1e10, "1e+10"},
      {12345678901.0, "1.23456789e+10"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {DBL_MAX, "1.797693135e+308"},
      {DBL_TRUE_MIN, "4.940656458e-324"},
      {inf_v, "inf"},
      {-inf_v, "-inf"},
      {nan_v, "nan"},
      {-nan_v, "nan"},
  };
  for (const form_case& c : cases) EXPECT_EQ(from_number(c.v), c.expected);
  for (const double v : hand_picked) EXPECT_EQ(from_number(v), printf_g10(v)) << v;
}

// Random bits spread the values over the whole exponent range, subnormals included, which a
// uniform choice of numbers would hardly reach. The fixed seed makes a failure repeatable.
TEST(TextFromNumber, RandomBitPatternsMatchGlibcAndReadBack) {
  std::mt19937_64 random(20240611);
  for (int n = 0; n < 200000; ++n) {
    const double v = std::bit_cast<double>(random());
    // About one pattern in 2048 is an infinity or a NaN; those forms are covered by the table
    // above.
    if (!std::isfinite(v)) continue;
    const std::string oracle = printf_g10(v);
    const std::string text = from_number(v);
    ASSERT_EQ(text, oracle) << std::hexfloat << v;
    // Reading the text back gives the 10-digit value.
    ASSERT_TRUE(same_bits(std::strtod(oracle.c_str(), nullptr), read(text))) << text;
  }
}

// Whole numbers take their own, shorter path up to ten digits: each digit count, both signs,
// and the values either side of where the exponent form begins.
TEST(TextFromNumber, WholeNumbersMatchGlibc) {
  std::mt19937_64 random(20261219);
  // 9999999999.5 is no whole number but rounds to ten digits as 1e+10, whereas -9999999998.5 is a
  // tie that goes to the even -9999999998. 4294967296 and -2147483649 lie just outside the 32-bit
  // ranges.
  std::vector<double> values = {1, -1, 9999999999.0, -9999999999.0, 1e10, -1e10, 10000000001.0,
                                9999999999.5, -9999999998.5, 4294967296.0, -2147483649.0};
  double limit = 1;
  // The limit grows tenfold each time, so most picks have exactly that many digits; the eleventh
  // round goes past the ten-digit path into the exponent form. A pick of 0 also adds -0.
  for (int digits = 1; digits <= 11; ++digits) {
    limit *= 10;
    std::uniform_int_distribution<std::int64_t> pick(0, static_cast<std::int64_t>(limit) - 1);
    for (int n = 0; n < 200; ++n) {
      const double v = static_cast<double>(pick(random));
      values.push_back(v);
      values.push_back(-v);
    }
  }
  for (const double v : values) EXPECT_EQ(from_number(v), printf_g10(v)) << std::fixed << v;
}

// Each text is read up to the first character that cannot continue a number, and a text with no
// number at its start gives 0. An exponent mark without digits is ignored, so "1e+" is 1. The long
// rows need digits and exponent weighed together: a 1 with 400 zeros and e-400 is exactly 1,
// though either part alone would overflow or vanish.
TEST(NumberFromText, Grammar) {
  struct read_case {
    std::string text;
    double expected;
    bool strtod_agrees;  // false where strtod reads more than the decimal grammar
  };
  const read_case cases[] = {
      {"  +12.5e3x", 12500, true},
      {"720", 720, true},
      {"720\n", 720, true},  // the Enter pass
      {"337.", 337, true},
      {".5", 0.5, true},
      {"5.", 5, true},
      {"-.5e-1", -0.05, true},
      {"1.5E+2x", 150, true},
      {"\t\n\v\f\r 42", 42, true},
      {"e5", 0, true},
      {".", 0, true},
      {"-", 0, true},
      {"", 0, true},
      {"- 5", 0, true},
      {"+-5", 0, true},
      {"1e", 1, true},
      {"1e+", 1, true},
      {"1e-x", 1, true},
      {"1.23456789e+105", 1.23456789e105, true},
      {"-0", -0.0, true},
      {"1e400", inf_v, true},
      {"-1e400", -inf_v, true},
      {"1e-400", 0.0, true},
      {"-1e-400", -0.0, true},
      {"4e-320", 4e-320, true},
      {"2.4703282292062327e-324", 0.0, true},          // just under half the smallest subnormal
      {"2.4703282292062328e-324", DBL_TRUE_MIN, true},  // just over
      {"1.7976931348623158e308", DBL_MAX, true},
      {"1.7976931348623159e308", inf_v, true},
      {"1e99999999999999999999", inf_v, true},
      {"-1e99999999999999999999", -inf_v, true},
      {"1e-99999999999999999999", 0.0, true},
      {"0e99999999999999999999", 0.0, true},
      {"0.000e5000", 0.0, true},
      {"1" + std::string(400, '0') + "e-400", 1, true},
      {"0." + std::string(400, '0') + "1e401", 1, true},
      {"0." + std::string(400, '0') + "1e-10", 0.0, true},
      {std::string(400, '9'), inf_v, true},
      {std::string("12\0 34", 6), 12, true},
      {"0x10", 0, false},
      {"inf", 0, false},
      {"-infinity", 0, false},
      {"nan", 0, false},
      {"nan(1)", 0, false},
  };
  for (const read_case& c : cases) {
    const double value = read(c.text);
    EXPECT_TRUE(same_bits(c.expected, value)) << '"' << c.text << '"';
    // The expected value is checked for every row, and strtod as well where it follows the same
    // grammar; it would read "0x10" as 16 where 0 is wanted here.
    if (c.strtod_agrees) {
      EXPECT_TRUE(same_bits(std::strtod(c.text.c_str(), nullptr), value)) << '"' << c.text << '"';
    }
  }
}

TEST(NumberFromText, RandomDecimalTextsMatchStrtod) {
  // Over this alphabet strtod reads exactly the decimal grammar, so it is the oracle. Long digit
  // runs test the rounding of mantissas far past 17 digits.
  const std::string alphabet = "0123456789012345678901234567890123456789 +-.eE";
  std::mt19937_64 random(7);
  for (int n = 0; n < 50000; ++n) {
    // One text in ten may run to 799 characters, the others to 29. The alphabet holds 40 digits
    // among 46 characters, so long digit runs are common, and it has no x, i or n from which
    // strtod could read hexadecimal, inf or nan.
    const std::size_t length = n % 10 == 0 ? random() % 800 : random() % 30;
    std::string s;
    for (std::size_t k = 0; k < length; ++k) s.push_back(alphabet[random() % alphabet.size()]);
    ASSERT_TRUE(same_bits(std::strtod(s.c_str(), nullptr), read(s))) << '"' << s << '"';
  }
}

// Width and decimals are doubles because callers may pass any number: fractions are cut off, and
// negative or NaN counts act as 0.
TEST(FormatNumber, HandPickedForms) {
  struct format_case {
    double width;
    double decimals;
    double v;
    std::string expected;
  };
  const std::string max_digits = printf_fixed(0, 0, DBL_MAX);
  // The text is cut at 143 characters, whatever was asked for. A width of 1e300 therefore gives
  // 143 blanks and loses the digit at the far right, and "1." leaves room for 141 decimals. A
  // minus sign counts too, so -DBL_MAX shows only 142 digits.
  const format_case cases[] = {
      {0, 0, 720, "720"},
      {0, 0, 1234.7, "1235"},
      {3, 3, 1.25, "1.250"},
      {3, 3, 1920.0 / 1080.0, "1.778"},
      {0, 0, 0.4, "0"},
      {0, 0, 2.5, "2"},    // a tie goes to the even digit
      {0, 0, 3.5, "4"},
      {0, 2, 0.125, "0.12"},
      {0, 0, -0.4, "-0"},
      {10, 2, -3.14159, "     -3.14"},
      {2.9, 1.9, 5.25, "5.2"},  // counts truncate to 2 and 1
      {0, 0, DBL_MAX, max_digits},
      {0, 0, inf_v, "inf"},
      {6, 0, -inf_v, "  -inf"},
      {0, 3, nan_v, "nan"},
      {nan_v, nan_v, 5.5, "6"},
      {-5, -2, 5.5, "6"},
      {-inf_v, -inf_v, 5.5, "6"},
      {1e300, 0, 1, std::string(143, ' ')},
      {inf_v, 0, 1, std::string(143, ' ')},
      {0, 1e300, 1, "1." + std::string(141, '0')},
      {0, inf_v, 1, "1." + std::string(141, '0')},
      {1e300, 1e300, 1, "1." + std::string(141, '0')},  // the text outgrows the width
      {0, 1e300, DBL_TRUE_MIN, "0." + std::string(141, '0')},
      {0, 1e300, -DBL_MAX, "-" + max_digits.substr(0, 142)},
  };
  // DBL_MAX has 309 digits, so its text is surely cut; this ties the 143, 142 and 141 written in
  // the table to format_number_max_length.
  EXPECT_EQ(max_digits.size(), 143u);
  for (const format_case& c : cases) {
    EXPECT_EQ(format_number(c.width, c.decimals, c.v).view(), c.expected)
        << c.width << ' ' << c.decimals << ' ' << c.v;
  }
}

// The widths stand on both sides of the 143-character cut. The decimals go past 1074, the number
// of places the smallest subnormal needs to be written exactly, and stay within what printf_fixed
// can hold.
TEST(FormatNumber, MatchesGlibcOnATableOfCounts) {
  const int widths[] = {0, 1, 5, 20, 142, 143, 150, 400};
  const int decimals[] = {0, 1, 2, 3, 5, 10, 17, 20, 50, 141, 143, 200, 400, 1073, 1074, 1075, 1300};
  for (const double v : hand_picked) {
    for (const int w : widths) {
      for (const int d : decimals) {
        const text_value t = format_number(w, d, v);
        ASSERT_EQ(t.view(), printf_fixed(w, d, v)) << v << " width " << w << " decimals " << d;
      }
    }
  }
}

TEST(FormatNumber, RandomBitPatternsMatchGlibc) {
  std::mt19937_64 random(99);
  for (int n = 0; n < 30000; ++n) {
    const double v = std::bit_cast<double>(random());
    if (!std::isfinite(v)) continue;
    // Widths up to 159 let the padding itself run past the cut.
    const int w = static_cast<int>(random() % 160);
    // One value in fifty gets up to 1199 decimals; the rest stay below 40.
    const int d = n % 50 == 0 ? static_cast<int>(random() % 1200) : static_cast<int>(random() % 40);
    ASSERT_EQ(format_number(w, d, v).view(), printf_fixed(w, d, v))
        << std::hexfloat << v << " width " << w << " decimals " << d;
  }
  // Values of everyday size, where rounding at the last shown digit matters most.
  for (int n = 0; n < 30000; ++n) {
    // The shift leaves 53 bits, which a double holds exactly, and ldexp moves only the exponent.
    // The values run from below 2^53 down to fractions and are never rounded on the way, so true
    // ties can occur, as with 2.5 shown without decimals.
    const double v = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 60));
    const int d = static_cast<int>(random() % 25);
    ASSERT_EQ(format_number(0, d, v).view(), printf_fixed(0, d, v)) << std::hexfloat << v << ' ' << d;
  }
}

}  // namespace
