/*
 * Checks tables of numbers and texts: how they are sized, how indexes are resolved and how
 * failures end the program. Fatal cases run in child processes, where the exit code and the single
 * stderr line are compared: code 9 for a bad index, code 7 for a size that cannot be stored. One
 * test installs a fake host instead, so that the end throws and the process lives on to show what
 * later failures do. The fixture resets the program state around each test because error code and
 * end flag are global.
 */
#include "engine/core/value_array.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <limits>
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

constexpr double nan_v = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_v = std::numeric_limits<double>::infinity();

class ValueArray : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::reset_program_state();
    core_test::name_the_program();
  }
  void TearDown() override {
    engine::remove_host();
    // Clears the under-way flag a test may leave set; otherwise a later end_program would return
    // at once instead of ending.
    engine::reset_program_state();
  }
};

// Sizes a 13-element table whose element i holds 100 + i.
number_array numbered_table() {
  number_array t{"width_table"};
  dim_number_array(t, 13, 0, 0, 0);
  for (std::size_t i = 0; i < 13; ++i) t.elements()[i] = 100.0 + static_cast<double>(i);
  return t;
}

TEST_F(ValueArray, SizingGivesZeroedElementsAndReplacesTheOldOnes) {
  number_array t{"width_table"};
  EXPECT_EQ(dim_number_array(t, 13, 0, 0, 0), 1);
  ASSERT_EQ(t.size(), 13u);
  t[12] = 1920;
  dim_number_array(t, 6, 0, 0, 0);
  ASSERT_EQ(t.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(t.elements()[i], 0);

  text_array names{"aspect_name_table"};
  dim_text_array(names, 6, 0, 0, 0);
  ASSERT_EQ(names.size(), 6u);
  names[4] = text_value("16:10");
  EXPECT_EQ(names[4].view(), "16:10");
  EXPECT_TRUE(names[0].empty());
}

TEST_F(ValueArray, SizesAreTruncatedAndUnusedDimensionsLeftOut) {
  struct size_case {
    double d1, d2, d3, d4;
    std::size_t elements;
  };
  // Each dimension is truncated first. A first dimension below 1 gives an empty table whatever
  // follows, as in {0, 1e300, 0, 0}; a later one below 1 is skipped, so {2, -1, 0, 4} holds 2 * 4
  // = 8 elements.
  const size_case cases[] = {
      {12.9, 0, 0, 0, 12}, {2, 3, 0, 0, 6},     {2, 0, 3, 0, 6},  {2, -1, 0, 4, 8},
      {2, 3, 4, 5, 120},   {0, 0, 0, 0, 0},     {-5, 0, 0, 0, 0}, {nan_v, 0, 0, 0, 0},
      {0, 1e300, 0, 0, 0}, {3, nan_v, 0.5, 0, 3},
  };
  for (const size_case& c : cases) {
    number_array t{"t"};
    dim_number_array(t, c.d1, c.d2, c.d3, c.d4);
    EXPECT_EQ(t.size(), c.elements) << c.d1 << ' ' << c.d2 << ' ' << c.d3 << ' ' << c.d4;
    EXPECT_EQ(t.shape().element_count(), c.elements);
  }
}

TEST_F(ValueArray, IndexCheckTruncatesAndRaisesNegativesOnce) {
  struct index_case {
    double index;
    double expected;
  };
  // Truncation comes before the negative index is raised by the element count: -12.5 becomes -12,
  // then -12 + 13 = 1, which holds 101.
  const index_case cases[] = {
      {0, 100}, {1, 101}, {12, 112}, {12.9, 112}, {1.5, 101}, {-0.5, 100},
      {-1, 112}, {-13, 100}, {-12.5, 101},
  };
  number_array t = numbered_table();
  for (const index_case& c : cases) EXPECT_EQ(t[c.index], c.expected) << c.index;
}

TEST_F(ValueArray, IndexOutOfRangeEndsWithCode9AndOneLine) {
  struct fatal_case {
    double index;
    const char* shown;
  };
  // -14 is raised once to -1 and stays out of range. The message shows the index as it was passed,
  // so 13.5 keeps its fraction. The plus sign is escaped because the expected line is a regular
  // expression.
  const fatal_case cases[] = {
      {13, "13"}, {-14, "-14"}, {13.5, "13.5"}, {nan_v, "nan"}, {inf_v, "inf"},
      {-inf_v, "-inf"}, {1e300, "1e\\+300"},
  };
  for (const fatal_case& c : cases) {
    const std::string line = std::string("^plurimetra: index ") + c.shown +
                             " out of range for width_table \\(13 elements\\)\n$";
    EXPECT_EXIT(
        {
          number_array t = numbered_table();
          t[c.index] = 5;
        },
        ExitedWithCode(9), line);
  }
  // A table not yet sized has no elements at all.
  EXPECT_EXIT(
      {
        number_array t{"height_table"};
        t[0] = 1;
      },
      ExitedWithCode(9), "^plurimetra: index 0 out of range for height_table \\(0 elements\\)\n$");
}

TEST_F(ValueArray, SeveralDimensions) {
  number_array grid{"grid"};
  dim_number_array(grid, 3, 4, 0, 0);
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 3; ++i) grid.at(i, j) = 10 * i + j;
  }
  // Element (i, j) lies at i + 3 * j, so the last one, (2, 3), is at 2 + 9 = 11 and holds 10 * 2 +
  // 3 = 23.
  EXPECT_EQ(grid.elements()[11], 23);  // the first index varies fastest
  // Each index is raised by the size of its own dimension: -1 becomes 2 in the first and 3 in the
  // second.
  EXPECT_EQ(grid.at(-1, -1), 23);
  EXPECT_EQ(grid[2], 20);              // a left-out index counts as 0
  EXPECT_EXIT(grid.at(1, 4) = 0, ExitedWithCode(9),
              "^plurimetra: index 4 out of range for grid, dimension 2 \\(4 elements\\)\n$");

  number_array cube{"cube"};
  dim_number_array(cube, 2, 3, 4, 5);
  cube.at(1, 2, 3, 4) = 7;
  // 1 + 2 * 2 + 3 * 6 + 4 * 24 = 119, the last of the 120 elements.
  EXPECT_EQ(cube.elements()[119], 7);
  // The offset would be 4 * 6 = 24, well inside the storage, so only a check of each dimension by
  // itself catches this index.
  EXPECT_EXIT(cube.at(0, 0, 4) = 0, ExitedWithCode(9), "dimension 3 \\(4 elements\\)\n$");
}

TEST_F(ValueArray, AbsurdSizesEndWithCode7) {
  struct absurd_case {
    double d1, d2, d3, d4;
    const char* count;
  };
  // The count in the message is the true product, even where it exceeds 64 bits: 65536 to the
  // fourth power is 2^64. The last row is 2^28 + 1, one more than the allocation test below asks
  // for.
  const absurd_case cases[] = {
      {1e300, 0, 0, 0, "1e\\+300"},
      {inf_v, 0, 0, 0, "inf"},
      {65536, 65536, 65536, 65536, "1.844674407e\\+19"},  // wraps to 0 in 64-bit arithmetic
      {268435457, 0, 0, 0, "268435457"},
  };
  for (const absurd_case& c : cases) {
    EXPECT_EXIT(
        {
          number_array t{"t"};
          dim_number_array(t, c.d1, c.d2, c.d3, c.d4);
        },
        ExitedWithCode(7),
        std::string("^plurimetra: no storage for a table of ") + c.count + " elements \\(t\\)\n$");
  }
  EXPECT_EXIT(
      {
        text_array names{"names"};
        dim_text_array(names, 1 << 30, 0, 0, 0);
      },
      ExitedWithCode(7), "^plurimetra: no storage for a table of 1073741824 elements \\(names\\)\n$");
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature, so both are asked.
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif

TEST_F(ValueArray, AllocationFailureEndsWithCode7) {
#ifdef UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
  // 2^28 numbers (2 GiB) within the size limit, in a process held to 1 GiB of address space.
  const auto limit_address_space = [] {
    const rlim_t one_gib = rlim_t{1} << 30;
    // Lowers the hard limit too, which an ordinary process cannot raise again. It is therefore
    // called only inside the EXPECT_EXIT child, leaving the other tests their address space.
    const rlimit limit{one_gib, one_gib};
    setrlimit(RLIMIT_AS, &limit);
  };
  EXPECT_EXIT(
      {
        limit_address_space();
        number_array t{"big"};
        dim_number_array(t, 268435456, 0, 0, 0);
      },
      ExitedWithCode(7), "^plurimetra: no storage for a table of 268435456 elements \\(big\\)\n$");
#endif
}

TEST_F(ValueArray, FailedCheckDuringTheEndTouchesNothingOutside) {
  // With the end already under way, end_program returns: the access must land on a scratch
  // element, and a failed sizing must leave an empty table.
  std::vector<std::string> log;
  engine::install_host(std::make_unique<core_test::fake_host>(log));
  // The fake host turns the end into an exception, which leaves this process running with the end
  // under way.
  EXPECT_THROW(end_program(), engine::program_ended);
  ASSERT_TRUE(engine::end_under_way());

  number_array t = numbered_table();
  ::testing::internal::CaptureStderr();
  double& scratch = t[13];
  // Leaves a value behind so that the next line can tell a zeroed scratch element from a stale
  // one.
  scratch = 42;
  EXPECT_EQ(t[-20], 0);  // a fresh failure hands out the scratch zeroed again
  // The table was sized in one dimension only, so the second has 0 elements and accepts no index
  // but the 0 of a left-out one.
  EXPECT_EQ(t.at(0, 5), 0);
  dim_number_array(t, 1e300, 0, 0, 0);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  // The 13 old elements are gone as well; a failed sizing does not keep the previous table.
  EXPECT_EQ(t.size(), 0u);
  EXPECT_EQ(last_error_code(), 7);
  EXPECT_EQ(log, std::vector<std::string>{"terminate 0"});  // the end ran once
  EXPECT_EQ(errors,
            "plurimetra: index 13 out of range for width_table (13 elements)\n"
            "plurimetra: index -20 out of range for width_table (13 elements)\n"
            "plurimetra: index 5 out of range for width_table, dimension 2 (0 elements)\n"
            "plurimetra: no storage for a table of 1e+300 elements (width_table)\n");
}

TEST_F(ValueArray, ReportIndexErrorOnlyWrites) {
  number_array t = numbered_table();
  ::testing::internal::CaptureStderr();
  report_index_error(t.shape(), 99);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "plurimetra: index 99 out of range for width_table (13 elements)\n");
  // Unlike a failed access through the table, the bare report neither sets the error code nor
  // starts the end.
  EXPECT_EQ(last_error_code(), 0);
  EXPECT_FALSE(engine::end_under_way());
}

}  // namespace
