/*
 * Checks the build texts by form where they change from build to build, and by exact value where
 * they are fixed. Texts already handed out are altered and released to show that later answers are
 * unaffected.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/build_info.h"
#include "engine/core/text.h"

namespace {

TEST(BuildInfo, CompiledForm) {
  const text_value t = build_date_text();
  const std::string s(t.view());
  // Three letters, a two-place day, a four-digit year and eight for the time, with three
  // separators, make 20.
  ASSERT_EQ(s.size(), 20u);
  const std::regex form(
      "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ( [1-9]|[12][0-9]|3[01]) [0-9]{4}"
      "-([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]");
  EXPECT_TRUE(std::regex_match(s, form)) << s;
}

TEST(BuildInfo, EachAnswerIsANewEqualText) {
  const std::string first(build_date_text().view());
  text_value a = build_date_text();
  text_value b = build_date_text();
  EXPECT_EQ(a.view(), b.view());
  EXPECT_NE(a.c_str(), b.c_str());
  a.bytes()[0] = 'X';
  text_release(b);
  EXPECT_EQ(build_date_text().view(), first);

  text_value id = build_host_id_text();
  EXPECT_EQ(id.view(), PLURIMETRA_HOST_ID);
  id.bytes()[0] = 'X';
  EXPECT_EQ(build_host_id_text().view(), PLURIMETRA_HOST_ID);
  EXPECT_EQ(build_version_text().view(), "000.001");
}

}  // namespace
