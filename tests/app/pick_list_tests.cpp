// The pick lists and the tables behind them, on the headless host.
#include <gtest/gtest.h>

#include "tests/app/app_harness.h"

namespace app_test {
namespace {

using script = std::vector<engine::scripted_frame>;

// The pointer on row i of a list: rows start at y = 15 i + 111 and are 15 pixels high.
int row_y(int row) { return 15 * row + 111 + 7; }
// Any x inside a list's column would do: the widths list answers from 61 to 122, and the aspects
// list still answers at 416 but not at 417.
constexpr int widths_x = 90, heights_x = 235, aspects_x = 380;

// Entry 0 of each table is an empty slot, 0 or "", so that a list's row number, which starts at 1,
// is also its index. That is why twelve widths need a size of 13, and why the expected arrays here
// are read at i - 1.
TEST(DataTables, HoldTheBuiltInValuesAfterSetUp) {
  run_app({idle()});
  const Number widths[] = {200, 240, 320, 480, 640, 720, 768, 800, 960, 1024, 1280, 1920};
  const Number heights[] = {180, 240, 320, 360, 480, 576, 600, 640, 720, 768, 1024, 1080};
  // The sizes are asserted, not just expected, because the loop below would index past the end of
  // a shorter table.
  ASSERT_EQ(width_table.size(), 13u);
  ASSERT_EQ(height_table.size(), 13u);
  EXPECT_EQ(width_table[0], 0);
  EXPECT_EQ(height_table[0], 0);
  for (int i = 1; i <= 12; ++i) {
    EXPECT_EQ(width_table[i], widths[i - 1]);
    EXPECT_EQ(height_table[i], heights[i - 1]);
  }
  const Number xs[] = {5, 4, 3, 16, 16}, ys[] = {4, 3, 2, 10, 9};
  const char* names[] = {" 5:4", " 4:3", " 3:2", "16:10", "16:9"};
  ASSERT_EQ(aspect_x_table.size(), 6u);
  ASSERT_EQ(aspect_name_table.size(), 6u);
  EXPECT_EQ(aspect_x_table[0], 0);
  EXPECT_EQ(aspect_y_table[0], 0);
  EXPECT_STREQ(aspect_name_table[0].c_str(), "");
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(aspect_x_table[i], xs[i - 1]);
    EXPECT_EQ(aspect_y_table[i], ys[i - 1]);
    EXPECT_STREQ(aspect_name_table[i].c_str(), names[i - 1]);
  }
  // All the data has been read: 12 widths, 12 heights and 5 aspects of three values each make 39
  // entries.
  EXPECT_EQ(app_data_list.read_position, 39u);
}

// The finished run leaves the read position at the end of the list, so a single further read is
// one too many. EXPECT_EXIT runs its block in a child process, which keeps the exit from ending
// the test program.
TEST(DataTables, OneReadPastTheListEndsTheProgramWithCode20) {
  run_app({idle()});
  EXPECT_EXIT(
      {
        engine::reset_program_state();  // the finished run's end is over; this is a new one
        Number extra;
        read_data_number(extra);
      },
      ::testing::ExitedWithCode(20), "data list");
}

// The row counts from 1. x1 and y1 are the whole source size after the pick: a width or height row
// changes one of them and leaves the other at its starting 720 or 576, while an aspect row sets
// both.
struct pick_case {
  const char* name;
  int x, row;
  Number x1, y1;
};

class Picking : public ::testing::TestWithParam<pick_case> {};

// The script first selects X2 and types into it, so that there is a selection and a target value
// for the pick to clear. The passes are numbered like the script: 2 is the typing, 3 the press on
// the row and 4 the release.
TEST_P(Picking, SetsTheSourceClearsTheTargetsAndTheSelectionFromTheNextFrame) {
  const pick_case& c = GetParam();
  script s;
  s.push_back(pointer(239, 349, true));  // select X2
  s.push_back(pointer(239, 349, false));
  s.push_back(typing("9"));  // X2 9
  s.push_back(pointer(c.x, row_y(c.row), true));
  s.push_back(pointer(c.x, row_y(c.row), false));
  const app_run run = run_app(s);
  // Proves that the 9 arrived; otherwise the zero expected one pass later would show nothing about
  // clearing.
  EXPECT_EQ(run.passes[2].x2, 9);
  const pass_state& picked = run.passes[3];
  EXPECT_EQ(picked.x1, c.x1);
  EXPECT_EQ(picked.y1, c.y1);
  EXPECT_EQ(picked.x2, 0);
  EXPECT_EQ(picked.y2, 0);
  EXPECT_EQ(picked.selected, 0);
  // The ratio is checked in the pass after the pick, for example 200 / 576 for the first width
  // row.
  EXPECT_DOUBLE_EQ(run.passes[4].ratio, c.x1 / c.y1);
}

INSTANTIATE_TEST_SUITE_P(Lists, Picking,
                         ::testing::Values(pick_case{"width_row_1", widths_x, 1, 200, 576},
                                           pick_case{"width_row_12", widths_x, 12, 1920, 576},
                                           pick_case{"height_row_6", heights_x, 6, 720, 576},
                                           pick_case{"height_row_12", heights_x, 12, 720, 1080},
                                           pick_case{"aspect_16_9", aspects_x, 5, 16, 9},
                                           pick_case{"aspect_5_4", aspects_x, 1, 5, 4}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// The button stays down over five passes with no release between them, and still each pass picks
// the row under the pointer: rows 3 to 7 give 320 to 768. The release in the sixth pass changes
// nothing.
TEST(Picking, HoldingTheButtonWhileDraggingPicksEachRowAndKeepsTheLast) {
  script s;
  for (int row = 3; row <= 7; ++row) s.push_back(pointer(widths_x, row_y(row), true));
  s.push_back(pointer(widths_x, row_y(7), false));
  const app_run run = run_app(s);
  const Number widths[] = {320, 480, 640, 720, 768};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(run.passes[i].x1, widths[i]);
  EXPECT_EQ(run.passes[5].x1, 768);
}

// Row edges of the widths list and of the aspect list: pointer positions, with the button held.
struct edge_case {
  int x, y;
  Number x1;  // what X1 becomes: 720 when nothing is picked
};

class PickEdges : public ::testing::TestWithParam<edge_case> {};

// A single pass with the button already down is enough, since a pick shows in the state of its own
// pass.
TEST_P(PickEdges, OnlyTheRowAreasRespond) {
  const edge_case& c = GetParam();
  const app_run run = run_app({pointer(c.x, c.y, true)});
  EXPECT_EQ(run.passes[0].x1, c.x1) << c.x << "," << c.y;
}

// Both ends belong to the area. Row 1 covers y 126 to 140 and 141 starts row 2; row 12 starts at
// 15 * 12 + 111 = 291 and ends at 305. The aspect list's row 5 ends at 200, so 201 picks nothing.
INSTANTIATE_TEST_SUITE_P(
    Edges, PickEdges,
    ::testing::Values(edge_case{61, 126, 200}, edge_case{122, 305, 1920}, edge_case{60, 126, 720},
                      edge_case{123, 126, 720}, edge_case{61, 125, 720}, edge_case{61, 306, 720},
                      edge_case{90, 140, 200}, edge_case{90, 141, 240}, edge_case{416, 200, 16},
                      edge_case{417, 200, 720}, edge_case{380, 201, 720}));

// X1 is selected and then set to 240 by the pick. Were it still selected, the 5 typed in pass 3
// would be added to it; instead X1 stays at 240.
TEST(Picking, APickEndsTheEditSoTypedCharactersAreDropped) {
  script s;
  s.push_back(pointer(89, 349, true));  // select X1
  s.push_back(pointer(widths_x, row_y(2), true));
  s.push_back(pointer(widths_x, row_y(2), false));
  s.push_back(typing("5"));
  s.push_back(key(15));
  s.push_back(idle());
  const app_run run = run_app(s);
  EXPECT_EQ(run.passes[1].selected, 0);
  EXPECT_EQ(run.passes[3].x1, 240);
  EXPECT_EQ(run.passes[4].selected, 1);  // Tab from 0 gives X1
}

}  // namespace
}  // namespace app_test
