// The calculator's main road on the headless host: start-up, field input, Tab, selection by click,
// the ratio, driven by scripted input and read back from the globals each pass left.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/app/app_harness.h"

namespace app_test {
namespace {

using script = std::vector<engine::scripted_frame>;
constexpr int tab = 15;

// Centres of the four field boxes.
constexpr int x1_x = 89, x1_y = 349, y1_x = 89, y1_y = 409;
constexpr int x2_x = 239, x2_y = 349, y2_x = 239, y2_y = 409;

TEST(StartUp, HoldsTheDefaultsAndShowsTheRatioFromTheFirstFrame) {
  const app_run run = run_app({idle()});
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.passes.size(), 1u);
  const pass_state& first = run.passes[0];
  EXPECT_EQ(first.x1, 720);
  EXPECT_EQ(first.y1, 576);
  EXPECT_EQ(first.x2, 0);
  EXPECT_EQ(first.y2, 0);
  EXPECT_EQ(first.selected, 0);
  EXPECT_EQ(first.ratio, 1.25);
  EXPECT_TRUE(run.record.pointer_shown);
  ASSERT_FALSE(run.record.titles.empty());
  EXPECT_EQ(run.record.titles.front(), "Plurimetra");
}

TEST(StartUp, SettingsDescribeThePortraitWindow) {
  run_app({idle()});
  EXPECT_EQ(project_settings.window_width, 480);
  EXPECT_EQ(project_settings.window_height, 640);
  EXPECT_EQ(project_settings.frame_rate_limit, 60);
  EXPECT_EQ(project_settings.full_screen, 0);
  EXPECT_EQ(project_settings.pointer_hidden, 1);
  EXPECT_EQ(project_settings.debug_mode, 0);
  EXPECT_EQ(project_settings.multisampling, 0);
  EXPECT_STREQ(app_name_text().c_str(), "Plurimetra");
}

// A target typed digit by digit, the other target following in the same pass.
struct typing_case {
  const char* name;
  int box_x, box_y;
  const char* digits;
  std::vector<Number> typed_values;
  std::vector<Number> other_values;
};

class TargetTyping : public ::testing::TestWithParam<typing_case> {};

TEST_P(TargetTyping, TheOtherTargetFollowsEveryDigit) {
  const typing_case& c = GetParam();
  script s;
  click(s, c.box_x, c.box_y);  // pass 0 selects, pass 1 recomputes with nothing typed
  type_slowly(s, c.digits);    // passes 2.. take one digit each
  const app_run run = run_app(s);
  ASSERT_EQ(run.passes.size(), s.size());
  const bool x2 = c.box_y == x2_y;
  for (std::size_t i = 0; i < c.typed_values.size(); ++i) {
    const pass_state& p = run.passes[2 + i];
    EXPECT_EQ(x2 ? p.x2 : p.y2, c.typed_values[i]) << "digit " << i;
    EXPECT_DOUBLE_EQ(x2 ? p.y2 : p.x2, c.other_values[i]) << "digit " << i;
    EXPECT_EQ(p.selected, x2 ? 3 : 4);
  }
}

INSTANTIATE_TEST_SUITE_P(
    DefaultSource, TargetTyping,
    ::testing::Values(typing_case{"x2", x2_x, x2_y, "1000", {1, 10, 100, 1000}, {0.8, 8, 80, 800}},
                      typing_case{"y2", y2_x, y2_y, "480", {4, 48, 480}, {5, 60, 600}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(FieldInput, EditingASourceLeavesTheTargetsUntilATargetIsSelectedAgain) {
  script s;
  click(s, x2_x, x2_y);
  type_slowly(s, "1000");  // X2 1000, Y2 800
  click(s, x1_x, x1_y);
  s.push_back(typing("0"));  // X1 7200
  const std::size_t typed_zero = s.size() - 1;
  s.push_back(idle());
  click(s, x2_x, x2_y);
  s.push_back(idle());
  const app_run run = run_app(s);
  const pass_state& after_zero = run.passes[typed_zero];
  EXPECT_EQ(after_zero.x1, 7200);
  EXPECT_EQ(after_zero.ratio, 12.5);  // stored by that pass's drawing
  EXPECT_EQ(after_zero.x2, 1000);
  EXPECT_EQ(after_zero.y2, 800);
  EXPECT_EQ(run.passes[typed_zero + 1].y2, 800);
  // The click on X2 selects it during the drawing; the next pass recomputes Y2 with no key typed.
  EXPECT_EQ(run.passes[typed_zero + 2].y2, 800);
  EXPECT_EQ(run.passes[typed_zero + 3].y2, 80);
  EXPECT_EQ(run.passes.back().x2, 1000);
}

TEST(FieldInput, EnterLeavesTheFieldThroughSevenThenZero) {
  script s;
  click(s, x1_x, x1_y);
  s.push_back(typing("\r"));
  s.push_back(typing("5"));  // waits: the pass that turns 7 into 0 takes no character
  s.push_back(idle());
  const app_run run = run_app(s);
  EXPECT_EQ(run.passes[2].selected, 7);
  EXPECT_EQ(run.passes[2].x1, 720);
  EXPECT_EQ(run.passes[3].selected, 0);
  EXPECT_EQ(run.passes[3].x1, 720);
  // The 5 waited through the 7 -> 0 pass and was dropped by the next.
  EXPECT_EQ(run.passes[4].x1, 720);
  EXPECT_EQ(run.passes[4].selected, 0);
}

TEST(TabStep, StepsThroughTheFourFieldsAndNeverTheRatioBox) {
  script s;
  for (int i = 0; i < 6; ++i) {
    s.push_back(key(tab));
    s.push_back(idle());
  }
  const app_run run = run_app(s);
  const Number expected[] = {1, 1, 2, 2, 3, 3, 4, 4, 1, 1, 2, 2};
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(run.passes[i].selected, expected[i]) << "pass " << i;
}

TEST(TabStep, HeldTabStepsOnceWhileFramesGoOn) {
  script s(120, key(tab));
  s.push_back(idle());
  s.push_back(key(tab));
  const app_run run = run_app(s);
  ASSERT_EQ(run.record.frames_presented, 122);
  EXPECT_EQ(run.passes[119].selected, 1);
  EXPECT_EQ(run.passes[120].selected, 1);
  EXPECT_EQ(run.passes[121].selected, 2);
}

TEST(TabStep, EnterAndTabInOnePassLandOnTheFirstField) {
  script s;
  click(s, x2_x, x2_y);
  engine::scripted_frame both = typing("\n");
  both.keys_down.push_back(tab);
  s.push_back(both);
  s.push_back(typing("7"));
  s.push_back(key(tab));
  const app_run run = run_app(s);
  EXPECT_EQ(run.passes[2].selected, 1);  // 7 + 1 wraps to X1
  EXPECT_EQ(run.passes[3].x1, 7207);     // X1 takes the next typed digit
  EXPECT_EQ(run.passes[4].selected, 2);
}

TEST(FieldInput, CharactersTypedWithNoFieldSelectedAreDroppedOnePerPass) {
  script s;
  s.push_back(typing("123"));  // pass 0 drops "1", pass 1 drops "2"
  s.push_back(pointer(x1_x, x1_y, true));
  s.push_back(pointer(x1_x, x1_y, false));  // pass 2 takes "3" into X1
  s.push_back(idle());
  const app_run run = run_app(s);
  EXPECT_EQ(run.passes[1].x1, 720);
  EXPECT_EQ(run.passes[2].x1, 7203);
  EXPECT_EQ(run.passes[3].x1, 7203);
}

TEST(FieldInput, TabTypesATabCharacterThatLeavesTheValue) {
  script s;
  click(s, x1_x, x1_y);
  s.push_back(typing("\t"));
  s.push_back(typing("5"));
  const app_run run = run_app(s);
  EXPECT_EQ(run.passes[2].x1, 720);
  EXPECT_EQ(run.passes[3].x1, 7205);
}

TEST(NumberEntry, AnEleventhSignificantDigitIsRefused) {
  script s;
  click(s, x2_x, x2_y);
  for (int i = 0; i < 4; ++i) s.push_back(typing("\b"));  // X2 "0" -> ""
  type_slowly(s, "12345678901");
  s.push_back(typing("5"));
  s.push_back(idle());
  const app_run run = run_app(s);
  EXPECT_EQ(run.passes[s.size() - 4].x2, 1234567890);
  EXPECT_EQ(run.passes.back().x2, 1234567890);
  EXPECT_EQ(run.passes.back().y2, 1234567890 / 1.25);
}

// Pointer positions on the edges of X1's hit area, with the button held.
struct hit_case {
  int x, y;
  bool selects;
};

class FieldHitArea : public ::testing::TestWithParam<hit_case> {};

TEST_P(FieldHitArea, TheFrameIsNotPartOfTheBox) {
  const hit_case& c = GetParam();
  const app_run run = run_app({pointer(c.x, c.y, true)});
  EXPECT_EQ(run.passes[0].selected, c.selects ? 1 : 0) << c.x << "," << c.y;
}

INSTANTIATE_TEST_SUITE_P(Edges, FieldHitArea,
                         ::testing::Values(hit_case{148, 358, true}, hit_case{29, 339, true},
                                           hit_case{149, 358, false}, hit_case{28, 339, false},
                                           hit_case{29, 359, false}));

TEST(Selection, TheButtonUpOverABoxChangesNothing) {
  const app_run run = run_app({pointer(x1_x, x1_y, false), idle()});
  EXPECT_EQ(run.passes[1].selected, 0);
}

TEST(Selection, ClickingTheRatioBoxChangesNothing) {
  const app_run run = run_app({pointer(389, 379, true), pointer(389, 379, false)});
  EXPECT_EQ(run.passes[1].selected, 0);
  EXPECT_EQ(run.passes[1].ratio, 1.25);
}

TEST(Selection, DraggingWithTheButtonHeldMovesTheSelection) {
  const app_run run =
      run_app({pointer(x1_x, x1_y, true), pointer(y1_x, y1_y, true), pointer(x2_x, x2_y, true),
               pointer(x2_x, x2_y, false)});
  EXPECT_EQ(run.passes[0].selected, 1);
  EXPECT_EQ(run.passes[1].selected, 2);
  EXPECT_EQ(run.passes[2].selected, 3);
  EXPECT_EQ(run.passes[3].selected, 3);
}

// Division by a zero source height: the values of IEEE arithmetic, shown and carried on.
TEST(ZeroSource, ZeroHeightGivesAnInfiniteRatioAndTargetsOfIeeeArithmetic) {
  script s;
  click(s, y1_x, y1_y);
  for (int i = 0; i < 3; ++i) s.push_back(typing("\b"));  // Y1 576 -> 0
  click(s, x2_x, x2_y);                                    // Y2 := 0 / inf = 0
  s.push_back(idle());
  click(s, y2_x, y2_y);  // X2 := inf * 0 = nan
  s.push_back(idle());
  s.push_back(typing("5"));  // Y2 5: X2 := inf * 5 = inf
  const app_run run = run_app(s);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.passes[4].y1, 0);
  EXPECT_TRUE(std::isinf(run.passes[4].ratio));
  EXPECT_EQ(run.passes[7].y2, 0);
  EXPECT_TRUE(std::isnan(run.passes[10].x2));
  EXPECT_EQ(run.passes[11].y2, 5);
  EXPECT_TRUE(std::isinf(run.passes[11].x2));
}

TEST(ZeroSource, ZeroWidthGivesARatioOfZero) {
  script s;
  click(s, x2_x, x2_y);
  type_slowly(s, "1000");
  click(s, x1_x, x1_y);
  for (int i = 0; i < 3; ++i) s.push_back(typing("\b"));  // X1 720 -> 0, ratio 0
  click(s, x2_x, x2_y);
  s.push_back(idle());  // Y2 := 1000 / 0 = inf
  click(s, y2_x, y2_y);
  s.push_back(idle());  // X2 := 0 * inf = nan; Y2 "inf" reads back as 0 from the next pass
  const app_run run = run_app(s);
  ASSERT_EQ(run.status, 0);
  const std::size_t x1_zeroed = 2 + 4 + 2 + 2;
  EXPECT_EQ(run.passes[x1_zeroed].x1, 0);
  EXPECT_EQ(run.passes[x1_zeroed].ratio, 0);
  EXPECT_TRUE(std::isinf(run.passes[x1_zeroed + 3].y2));
  EXPECT_EQ(run.passes.back().y2, 0);
  EXPECT_EQ(run.passes.back().x2, 0);
}

}  // namespace
}  // namespace app_test
