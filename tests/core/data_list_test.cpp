/*
 * Reads a small mixed list as numbers and as texts, then provokes each way a read can fail. A read
 * takes from the list that restore_data last made current and moves its read_position on by one,
 * so the tests call restore_data before reading, except the one about having no list. Failures are
 * seen either as the exit of a child process or, once the program is already ending, as calls that
 * return.
 */
#include "engine/core/data_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/host.h"
#include "engine/core/program.h"
#include "fake_host.h"
#include "named_program.h"

namespace {

using ::testing::ExitedWithCode;

constexpr data_entry entries[] = {
    data_entry::number(200), data_entry::number(337.5), data_entry::text(" 5:4"),
    data_entry::text("  12.5x"), data_entry::number(1920),
};
// Shared by the tests, so its read position carries over from one to the next until restore_data
// rewinds it.
data_list list{entries};

class DataList : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::reset_program_state();
    core_test::name_the_program();
  }
  void TearDown() override {
    engine::remove_host();
    engine::reset_program_state();
  }
};

TEST_F(DataList, ReadsInOrderAndRestoreRewinds) {
  // A position other than 0 is needed for the rewind to show.
  list.read_position = 3;
  restore_data(list);
  EXPECT_EQ(list.read_position, 0u);
  Number n = 0;
  text_value t;
  read_data_number(n);
  EXPECT_EQ(n, 200);
  read_data_number(n);
  EXPECT_EQ(n, 337.5);
  // The read must replace what the text held, not add to it.
  text_from_cstring(t, "old contents");
  read_data_text(t);
  EXPECT_EQ(t.view(), " 5:4");  // stored exactly, leading blank kept
  EXPECT_EQ(list.read_position, 3u);

  restore_data(list);
  read_data_text(t);
  EXPECT_EQ(t.view(), "200");  // a number read as text gives its number's text
  read_data_text(t);
  EXPECT_EQ(t.view(), "337.5");
  read_data_number(n);
  EXPECT_EQ(n, 5);  // " 5:4" reads as far as the colon
  read_data_number(n);
  EXPECT_EQ(n, 12.5);
  read_data_number(n);
  EXPECT_EQ(n, 1920);
  EXPECT_EQ(list.read_position, 5u);
}

// The list has five entries, so the sixth read fails. Entries of the other kind are converted and
// do not end the program.
TEST_F(DataList, ReadPastTheEndEndsWithCode20) {
  const char* line = "^plurimetra: no more data in the data list\n$";
  EXPECT_EXIT(
      {
        restore_data(list);
        Number n = 0;
        for (int i = 0; i < 6; ++i) read_data_number(n);
      },
      ExitedWithCode(20), line);
  EXPECT_EXIT(
      {
        restore_data(list);
        text_value t;
        for (int i = 0; i < 6; ++i) read_data_text(t);
      },
      ExitedWithCode(20), line);
}

TEST_F(DataList, ReadWithNoListCurrentEndsWithCode20) {
  // A fresh process, so that no earlier test has made a list current.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // In this style the child starts the test program anew instead of forking with the current list
  // already set.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Number n = 0;
        read_data_number(n);
      },
      ExitedWithCode(20), "^plurimetra: no data list made current before a data read\n$");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(DataList, FailedReadDuringTheEndStoresNothing) {
  std::vector<std::string> log;
  engine::install_host(std::make_unique<core_test::fake_host>(log));
  // The fake host throws in place of exiting, which leaves this process alive with its program
  // ending. Failed reads then report and set code 20 but return, so their targets can be checked.
  EXPECT_THROW(end_program(), engine::program_ended);

  restore_data(list);
  list.read_position = 5;
  Number n = 7;
  text_value t("kept");
  ::testing::internal::CaptureStderr();
  read_data_number(n);
  read_data_text(t);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(n, 7);
  EXPECT_EQ(t.view(), "kept");
  EXPECT_EQ(list.read_position, 5u);
  EXPECT_EQ(last_error_code(), 20);
  EXPECT_EQ(errors, "plurimetra: no more data in the data list\nplurimetra: no more data in the data list\n");
}

}  // namespace
