/*
 * Sets the application name, captures one report_line call and compares the whole line, which
 * covers the lower-case prefix, the colon and the newline together.
 */
#include "engine/core/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/program.h"
#include "engine/core/text.h"
#include "named_program.h"

namespace {

TEST(Messages, LedByTheApplicationNameInLowerCase) {
  struct name_case {
    const char* app_name;
    const char* line;
  };
  // An empty name falls back to the name this test program was started under.
  const name_case cases[] = {
      {"Plurimetra", "plurimetra: a word\n"},
      {"WindowStandin 2", "windowstandin 2: a word\n"},
      {"", "core_tests: a word\n"},
  };
  for (const name_case& c : cases) {
    text_from_cstring(app_name_text(), c.app_name);
    ::testing::internal::CaptureStderr();
    engine::report_line("a word");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line) << c.app_name;
  }
  // The name is shared state, so it is put back for later tests in the same process.
  core_test::name_the_program();
}

}  // namespace
