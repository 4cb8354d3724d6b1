#include "engine/core/program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/build_info.h"
#include "engine/core/app_routines.h"
#include "engine/core/errors.h"
#include "engine/core/host.h"
#include "fake_host.h"
#include "named_program.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ExitedWithCode;

constexpr double nan_v = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_v = std::numeric_limits<double>::infinity();

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::reset_program_state();
    core_test::name_the_program();
    start_dir_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(start_dir_);
    engine::remove_host();
    engine::set_resource_release(nullptr);
    engine::set_executable_dir("");
    engine::set_app_routines({});
    engine::reset_program_state();
  }
  fs::path start_dir_;
};

// A fresh folder with a "Media" folder inside, removed again at the end of the test.
struct temp_tree {
  temp_tree() {
    std::string pattern = (fs::temp_directory_path() / "plurimetra-core-XXXXXX").string();
    root = mkdtemp(pattern.data());
    fs::create_directory(root / "Media");
  }
  ~temp_tree() { fs::remove_all(root); }
  fs::path root;
};

TEST_F(Program, SetCurrentDir) {
  temp_tree tree;
  fs::current_path(tree.root);
  EXPECT_EQ(set_current_dir(text_value("Media")), 1);
  EXPECT_EQ(fs::current_path(), fs::canonical(tree.root / "Media"));
  EXPECT_EQ(last_error_code(), 0);

  const text_value bad[] = {text_value("Missing"), text_value(""), text_value(std::string("..\0x", 4))};
  for (const text_value& folder : bad) {
    set_error_code(0);
    EXPECT_EQ(set_current_dir(folder), 0) << folder.c_str();
    EXPECT_EQ(last_error_code(), 3);
    EXPECT_EQ(fs::current_path(), fs::canonical(tree.root / "Media"));  // stays where it was
  }
}

TEST_F(Program, ErrorCodeIsTruncatedSafely) {
  const double codes[][2] = {{9, 9}, {20.9, 20}, {-3.5, -3}, {nan_v, 0}, {1e300, 2147483647}, {-inf_v, -2147483648.0}};
  for (const auto& c : codes) {
    set_error_code(c[0]);
    EXPECT_EQ(last_error_code(), c[1]) << c[0];
  }
}

TEST_F(Program, PlatformQuery) {
  engine::set_executable_dir("/opt/plurimetra");
  const auto ask = [](const char* key) { return std::string(platform_info_query(text_value(key)).view()); };
  EXPECT_EQ(ask("VERSION"), "");  // no build information handed over yet
  app_routines app;
  app.build_date_text = build_date_text;
  app.build_host_id_text = build_host_id_text;
  app.build_version_text = build_version_text;
  engine::set_app_routines(app);
  EXPECT_EQ(ask("compiled"), build_date_text().view());
  EXPECT_EQ(ask("Compiled").size(), 20u);
  EXPECT_EQ(ask("HOSTID"), PLURIMETRA_HOST_ID);
  EXPECT_EQ(ask("version"), "000.001");
  EXPECT_EQ(ask("EXEPATH"), "/opt/plurimetra");
  EXPECT_EQ(ask("currentdir"), fs::current_path().string());
  EXPECT_EQ(ask("PLATFORM"), "");  // no host installed
  EXPECT_EQ(ask("COMPILEDX"), "");  // the whole key counts
  EXPECT_EQ(ask(" VERSION"), "");
  EXPECT_EQ(ask(""), "");
  std::vector<std::string> log;
  engine::install_host(std::make_unique<core_test::fake_host>(log));
  EXPECT_EQ(ask("platform"), "fake");
}

TEST_F(Program, BoxesOverlap) {
  struct box_case {
    double a[4];
    double b[4];
    double expected;
  };
  const double field1[] = {29, 339, 120, 20};
  const box_case cases[] = {
      // The pointer against the X1 field box: the frame is not part of it.
      {{148, 358, 1, 1}, {29, 339, 120, 20}, 1},
      {{29, 339, 1, 1}, {29, 339, 120, 20}, 1},
      {{149, 358, 1, 1}, {29, 339, 120, 20}, 0},
      {{28, 339, 1, 1}, {29, 339, 120, 20}, 0},
      {{29, 359, 1, 1}, {29, 339, 120, 20}, 0},
      {{148.9, 358.9, 1, 1}, {29, 339, 120, 20}, 1},  // truncated toward zero
      // A size of 0 covers one column or row; a negative one runs back from x.
      {{5, 5, 0, 0}, {5, 5, 1, 1}, 1},
      {{5, 5, 0, 0}, {6, 5, 1, 1}, 0},
      {{5, 5, 0, 0}, {5, 5, 0, 0}, 1},
      {{10, 10, -3, 1}, {8, 10, 1, 1}, 1},
      {{10, 10, -3, 1}, {7, 10, 1, 1}, 0},
      {{10, 10, -3, 1}, {11, 10, 1, 1}, 0},
      {{10, 10, 1, -3}, {10, 8, 1, 1}, 1},
      {{10, 10, 1, -3}, {10, 7, 1, 1}, 0},
      {{-0.5, 0, 1, 1}, {0, 0, 1, 1}, 1},
      // Columns meet but rows do not, and the other way round.
      {{0, 0, 10, 10}, {5, 20, 10, 10}, 0},
      {{0, 0, 10, 10}, {20, 5, 10, 10}, 0},
      // Odd numbers give a defined answer.
      {{nan_v, 0, 1, 1}, {0, 0, 1, 1}, 0},
      {{0, 0, nan_v, 1}, {0, 0, 1, 1}, 0},
      {{0, 0, 1, 1}, {0, 0, 1, nan_v}, 0},
      {{-inf_v, 0, inf_v, 1}, {0, 0, 1, 1}, 0},
      {{1e300, 1e300, 1, 1}, {1e300, 1e300, 1, 1}, 1},
      {{-1e300, -1e300, 1e300, 1e300}, {0, 0, 1, 1}, 0},
      {{-1e300, -1e300, 2e300, 2e300}, {0, 0, 1, 1}, 1},
  };
  EXPECT_EQ(boxes_overlap(148, 358, 1, 1, field1[0], field1[1], field1[2], field1[3]), 1);
  for (const box_case& c : cases) {
    EXPECT_EQ(boxes_overlap(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]), c.expected)
        << c.a[0] << ',' << c.a[1] << ',' << c.a[2] << ',' << c.a[3] << " / " << c.b[0] << ',' << c.b[1]
        << ',' << c.b[2] << ',' << c.b[3];
    // The test is symmetric.
    EXPECT_EQ(boxes_overlap(c.b[0], c.b[1], c.b[2], c.b[3], c.a[0], c.a[1], c.a[2], c.a[3]), c.expected);
  }
}

TEST_F(Program, OrderlyEndWithoutHostExitsZeroSilently) {
  EXPECT_EXIT(end_program(), ExitedWithCode(0), "^$");
  // An error code left behind by a failed call is not a failed fatal check.
  EXPECT_EXIT(
      {
        set_current_dir(text_value("no such folder"));
        end_program();
      },
      ExitedWithCode(0), "^$");
}

TEST_F(Program, FailProgramEndsWithItsCode) {
  for (const int code : {7, 9, 20}) {
    EXPECT_EXIT(engine::fail_program(code, "what failed"), ExitedWithCode(code), "^plurimetra: what failed\n$");
  }
}

// Without a quit hook (this program defines none) the shutdown still runs every step in order.
std::vector<std::string>* step_log = nullptr;
void record_release() { step_log->push_back("release in " + fs::current_path().filename().string()); }

TEST_F(Program, ShutdownWithoutQuitHook) {
  ASSERT_EQ(&HOOK_ON_QUIT, nullptr);
  temp_tree tree;
  std::vector<std::string> log;
  step_log = &log;
  engine::set_executable_dir(tree.root.string());
  engine::set_resource_release(record_release);
  engine::install_host(std::make_unique<core_test::fake_host>(log));
  fs::current_path(tree.root / "Media");

  EXPECT_THROW(end_program(), engine::program_ended);
  const std::vector<std::string> expected{"release in " + tree.root.filename().string(), "terminate 0"};
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(engine::end_under_way());
  end_program();  // under way: returns at once
  EXPECT_EQ(log, expected);
}

}  // namespace
