/*
 * Feeds bytes into the engine's typed-character queue and reads them back as one-character texts,
 * checking which bytes are kept, how carriage return is changed and what happens when the queue is
 * full. The queue outlives a single test, so the fixture empties it before and after each one.
 */
#include "engine/core/typed_chars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TypedChars : public ::testing::Test {
 protected:
  void SetUp() override { engine::clear_typed_chars(); }
  void TearDown() override { engine::clear_typed_chars(); }
};

std::string read_all() {
  std::string out;
  for (text_value c = read_typed_char(); !c.empty(); c = read_typed_char()) {
    EXPECT_EQ(c.length(), 1u);
    out += c.view();
  }
  return out;
}

TEST_F(TypedChars, WhichBytesArriveAndAs) {
  for (int code = 0; code < 256; ++code) {
    engine::queue_typed_char(static_cast<unsigned char>(code));
    std::string expected;
    if (code == 13) {
      expected = "\n";
    } else if (code >= 32 || code == 8 || code == 9 || code == 10) {
      expected = std::string(1, static_cast<char>(code));
    }
    // Draining after each byte keeps the queue from filling up during the 256 rounds.
    EXPECT_EQ(read_all(), expected) << "code " << code;
  }
}

TEST_F(TypedChars, SixteenWaitAndTheSeventeenthIsLost) {
  EXPECT_TRUE(read_typed_char().empty());
  for (const char c : std::string("ABCDEFGHIJKLMNOPQ")) engine::queue_typed_char(static_cast<unsigned char>(c));
  EXPECT_EQ(engine::typed_chars_waiting(), 16);
  // Reading A frees one place: R takes it and S is lost, as Q was.
  EXPECT_EQ(read_typed_char().view(), "A");
  engine::queue_typed_char('R');  // one place free again
  engine::queue_typed_char('S');
  EXPECT_EQ(read_all(), "BCDEFGHIJKLMNOPR");
  EXPECT_EQ(engine::typed_chars_waiting(), 0);
}

TEST_F(TypedChars, DroppedBytesTakeNoPlace) {
  for (int i = 0; i < 15; ++i) engine::queue_typed_char('1');
  engine::queue_typed_char(0);
  engine::queue_typed_char(27);
  // Takes the sixteenth and last place, so the '2' after it is lost.
  engine::queue_typed_char('\r');
  engine::queue_typed_char('2');
  EXPECT_EQ(read_all(), std::string(15, '1') + "\n");
}

}  // namespace
