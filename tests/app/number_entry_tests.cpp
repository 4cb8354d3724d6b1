// The number entry step on its own: one waiting character against the field's text.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"

namespace {

// One row is a single edit_field_step call, so typed holds one character at most: a second would
// stay in the queue and fail the waiting count. The text and the number are checked apart because
// they can differ, as in "720x", which keeps the x but reads as 720.
struct entry_case {
  const char* name;
  const char* text_in;
  std::string typed;  // "" when no character waits
  const char* text_out;
  Number result;
  // Both Enter rows expect 7; the other rows expect the 3 that was set.
  Number selected_after;  // with 3 selected before the step
};

class EditFieldStep : public ::testing::TestWithParam<entry_case> {
 protected:
  // The queue is engine state shared by the tests, so a character left over from one case would be
  // taken by the next one's step.
  void SetUp() override { engine::clear_typed_chars(); }
  void TearDown() override { engine::clear_typed_chars(); }
};

TEST_P(EditFieldStep, EditsTheTextAndReadsItBack) {
  const entry_case& c = GetParam();
  // Plain char may be signed, and then 0xE9 would be queued as -23 instead of 233 without the
  // cast.
  for (char ch : c.typed) engine::queue_typed_char(static_cast<unsigned char>(ch));
  selected_field = 3;
  text_value text(c.text_in);
  const Number result = edit_field_step(text);
  EXPECT_EQ(text.bytes(), c.text_out);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(selected_field, c.selected_after);
  // Holds for refused characters too: the eleventh digit leaves the text as it was but is still
  // taken from the queue.
  EXPECT_EQ(engine::typed_chars_waiting(), 0);
}

// The limit is ten digits counted from the first nonzero one: 0.000123456789 has nine, so one more
// fits, while 1777.777778 has ten and refuses the 5. A text with an exponent refuses digits
// however short it is, yet backspace still works on it: 1.23456789e+10 loses its last 0 and reads
// as 12.3456789.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditFieldStep,
    ::testing::Values(
        entry_case{"nothing_waiting", "720", "", "720", 720, 3},
        entry_case{"digit_appended", "720", "5", "7205", 7205, 3},
        entry_case{"digit_replaces_zero", "0", "5", "05", 5, 3},
        entry_case{"zero_on_zero", "0", "0", "00", 0, 3},
        entry_case{"backspace", "720", "\b", "72", 72, 3},
        entry_case{"backspace_last_digit", "7", "\b", "", 0, 3},
        entry_case{"backspace_on_empty", "", "\b", "", 0, 3},
        entry_case{"enter_keeps_the_value", "720", "\n", "720\n", 720, 7},
        entry_case{"carriage_return_is_enter", "720", "\r", "720\n", 720, 7},
        entry_case{"point", "720", ".", "720.", 720, 3},
        entry_case{"minus", "720", "-", "720-", 720, 3},
        entry_case{"plus", "720", "+", "720+", 720, 3},
        entry_case{"exponent_letter", "720", "e", "720e", 720, 3},
        entry_case{"blank", "720", " ", "720 ", 720, 3},
        entry_case{"letter", "720", "x", "720x", 720, 3},
        entry_case{"tab", "720", "\t", "720\t", 720, 3},
        entry_case{"latin1_byte", "720", "\xE9", "720\xE9", 720, 3},
        entry_case{"fraction_extended", "337.5", "1", "337.51", 337.51, 3},
        entry_case{"fraction_backspace", "337.5", "\b", "337.", 337, 3},
        entry_case{"tenth_digit_taken", "123456789", "0", "1234567890", 1234567890, 3},
        entry_case{"eleventh_digit_refused", "1234567890", "1", "1234567890", 1234567890, 3},
        entry_case{"eleventh_zero_refused", "1000000000", "0", "1000000000", 1000000000, 3},
        entry_case{"full_fraction_refused", "1777.777778", "5", "1777.777778", 1777.777778, 3},
        entry_case{"leading_zeros_not_counted", "0.000123456789", "1", "0.0001234567891",
                   0.0001234567891, 3},
        entry_case{"no_digit_into_an_exponent", "1.5e+20", "5", "1.5e+20", 1.5e20, 3},
        entry_case{"backspace_on_exponent", "1.23456789e+10", "\b", "1.23456789e+1", 12.3456789,
                   3},
        entry_case{"infinity_reads_zero", "inf", "", "inf", 0, 3}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// With 1 and 2 both waiting, the first call turns "0" into "01" and reads 1; a step that drained
// the queue would give 12 at once. The third call finds nothing waiting and only reads its text
// back.
TEST(EditFieldStepQueue, TakesOneCharacterPerCallInTypedOrder) {
  engine::clear_typed_chars();
  for (char ch : std::string("12")) engine::queue_typed_char(static_cast<unsigned char>(ch));
  text_value text("0");
  EXPECT_EQ(edit_field_step(text), 1);
  text_value again("1");
  EXPECT_EQ(edit_field_step(again), 12);
  text_value idle("12");
  EXPECT_EQ(edit_field_step(idle), 12);
}

}  // namespace
