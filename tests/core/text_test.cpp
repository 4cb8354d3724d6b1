/*
 * Checks the text functions on small inputs: cutting out a part, releasing, joining, assigning and
 * comparing with C strings. Substring and comparison cases sit in tables, each row run through the
 * same calls, while the storage and copy checks reuse a few texts step by step. Null C strings
 * count as empty text throughout, and no state is shared between the tests.
 */
#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double nan_v = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_v = std::numeric_limits<double>::infinity();

struct mid_case {
  const char* text;
  double start;
  double count;
  const char* expected;
};

// Start and count are truncated toward zero before their sign is looked at. A start of -1 gives an
// empty text and is not moved up to 0, whereas -0.5 becomes 0 and works. With 1.9 and 2.9 the call
// takes two characters from index 1, "el".
TEST(TextMid, CountsStartsAndOddNumbers) {
  const mid_case cases[] = {
      {"Hello", 0, 5, "Hello"},
      {"Hello", 0, 4, "Hell"},
      {"Hello", 0, -1, "Hello"},       // a negative count runs to the end
      {"Hello", 1, -5, "ello"},
      {"Hello", 2, 100, "llo"},        // cut to what the text holds
      {"Hello", 0, 0, ""},
      {"Hello", 0, -0.5, ""},          // truncates to a count of 0
      {"Hello", 5, 1, ""},             // start at the end
      {"Hello", 6, 1, ""},
      {"Hello", -1, 2, ""},
      {"Hello", -0.5, 2, "He"},        // truncates to start 0
      {"Hello", 1.9, 2.9, "el"},
      {"Hello", 2, 1e300, "llo"},
      {"Hello", 0, inf_v, "Hello"},
      {"Hello", 0, -inf_v, "Hello"},
      {"Hello", 1e300, 1, ""},
      {"Hello", -1e300, 1, ""},
      {"Hello", inf_v, 1, ""},
      {"Hello", nan_v, 1, ""},
      {"Hello", 0, nan_v, ""},
      {"720", 0, 2, "72"},             // Backspace on a field text
      {"7", 0, 0, ""},
      {"", 0, -1, ""},                 // Backspace on an empty field text
  };
  for (const mid_case& c : cases) {
    text_value t;
    text_from_cstring(t, c.text);
    EXPECT_EQ(text_mid(t, c.start, c.count).view(), c.expected)
        << '"' << c.text << "\" start " << c.start << " count " << c.count;
  }
}

TEST(Text, EmptyTextsOwnNoStorage) {
  const std::size_t bare = std::string().capacity();
  // 200 characters do not fit a std::string's in-place buffer, so the text must allocate. Merely
  // clearing it would keep that capacity and fail the comparisons with bare.
  const std::string long_text(200, 'x');
  text_value t;

  text_from_cstring(t, long_text.c_str());
  text_release(t);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.bytes().capacity(), bare);

  text_from_cstring(t, long_text.c_str());
  text_from_cstring(t, "");
  EXPECT_EQ(t.bytes().capacity(), bare);

  text_from_cstring(t, long_text.c_str());
  text_assign(t, text_value());
  EXPECT_EQ(t.bytes().capacity(), bare);

  text_from_cstring(t, nullptr);
  EXPECT_TRUE(t.empty());
  text_release(t);  // releasing an empty text does nothing
  EXPECT_TRUE(t.empty());
}

TEST(Text, ConcatAndAssignLeaveTheirSourcesAlone) {
  text_value a;
  text_value b;
  text_from_cstring(a, "ab");
  text_from_cstring(b, "cd");
  EXPECT_EQ(text_concat(a, b).view(), "abcd");
  // The same object on both sides must be read in full and left unchanged.
  EXPECT_EQ(text_concat(a, a).view(), "abab");
  EXPECT_EQ(text_concat_cstring(a, "-").view(), "ab-");
  EXPECT_EQ(text_concat_cstring(a, nullptr).view(), "ab");
  EXPECT_EQ(a.view(), "ab");
  EXPECT_EQ(b.view(), "cd");

  text_value& same = text_assign(a, b);
  EXPECT_EQ(&same, &a);
  EXPECT_EQ(a.view(), "cd");
  // With shared storage, a would now read "Xd".
  b.bytes()[0] = 'X';  // copies are deep
  EXPECT_EQ(a.view(), "cd");
  EXPECT_EQ(text_assign(a, a).view(), "cd");
}

TEST(Text, ComparisonsAreByteWise) {
  struct cmp_case {
    std::string text;
    const char* s;
    double equal;
  };
  const cmp_case cases[] = {
      {"720", "720", 1},
      {"abc", "ABC", 0},
      {"abc", "abcd", 0},
      {"abcd", "abc", 0},
      {"", "", 1},
      {"", nullptr, 1},
      {std::string("ab\0c", 4), "ab", 0},  // the text's own length counts, not its first zero
      {"\xe9t\xe9", "\xe9t\xe9", 1},
      {"\n", "\n", 1},
  };
  for (const cmp_case& c : cases) {
    // Built from a std::string because a C string would end at the zero byte and turn the
    // four-byte "ab\0c" into "ab".
    const text_value t(c.text);
    EXPECT_EQ(text_equals_cstring(t, c.s), c.equal) << c.text;
    EXPECT_EQ(text_differs_cstring(t, c.s), 1 - c.equal) << c.text;
  }
}

}  // namespace
