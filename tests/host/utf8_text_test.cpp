/*
 * Checks the conversions between UTF-8 and Latin-1, first the decoder alone and then both
 * together. A table feeds it well-formed, malformed and overlong input and expects code points
 * 0x20 to 0xFF back as one byte each, with the rest dropped. The second test encodes all 256 byte
 * values and decodes the result, which holds the two directions to each other.
 */
#include "engine/host/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;

struct utf8_case {
  const char* what;
  std::string utf8;
  std::string latin1;
};

TEST(TypedLatin1FromUtf8, KeepsTheTypedLatin1CodePointsAndDropsTheRest) {
  // A literal is split where the next letter is a hex digit, as the escape would take it in:
  // "\xAC" "b". The s suffix keeps the text after the NUL.
  const utf8_case cases[] = {
      // Well-formed.
      {"empty", "", ""},
      {"ASCII", "a Z~", "a Z~"},
      {"two-byte Latin-1", "\xC3\xA9\xC2\xA0\xC3\xBF", "\xE9\xA0\xFF"},
      {"first two-byte code point", "\xC2\x80", "\x80"},
      {"U+0100 is past Latin-1", "\xC4\x80", ""},
      {"three-byte euro sign", "a\xE2\x82\xAC" "b", "ab"},
      {"four-byte code point", "\xF0\x9F\x98\x80z", "z"},
      {"control codes", "\t\r\n\x1F\x7F", "\x7F"},
      {"NUL", "a\0b"s, "ab"},
      {"surrogate half", "\xED\xA0\x80" "c", "c"},
      // Malformed: decoding resumes at the byte after a bad lead.
      {"stray continuation", "\x80\xBF" "a", "a"},
      {"invalid leads", "\xF8\x88\x80\x80\x80\xFF\xFE" "a", "a"},
      {"lead then ASCII", "\xC3" "A", "A"},
      {"cut-off three bytes then ASCII", "\xE2\x82" "b", "b"},
      {"cut off at the end", "x\xC3", "x"},
      {"cut-off four bytes at the end", "\xF0\x9F\x98", ""},
      {"lead then a second lead", "\xC3\xC3\xA9", "\xE9"},
      // Overlong forms.
      {"overlong NUL", "\xC0\x80", ""},
      {"overlong 'a' in two bytes", "\xC1\xA1" "b", "b"},
      {"overlong 'a' in three bytes", "\xE0\x81\xA1", ""},
      {"overlong e acute in three bytes", "\xE0\x83\xA9", ""},
      {"overlong 'a' in four bytes", "\xF0\x80\x81\xA1", ""},
  };
  for (const utf8_case& c : cases) {
    EXPECT_EQ(engine::typed_latin1_from_utf8(c.utf8), c.latin1) << c.what;
  }
}

TEST(Utf8FromLatin1, EveryByteComesBackAndTheTypedOnesSurviveTheWayBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = engine::utf8_from_latin1(all);
  // Bytes below 0x80 stay single and the other 128 take two: 384 in all.
  EXPECT_EQ(utf8.size(), 128u + 2u * 128u);
  EXPECT_EQ(engine::utf8_from_latin1("\xE9"), "\xC3\xA9");
  // The 32 control codes at the front are lost on the way back.
  EXPECT_EQ(engine::typed_latin1_from_utf8(utf8), all.substr(0x20));
}

}  // namespace
