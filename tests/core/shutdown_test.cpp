// The program's end, in a test program that defines the quit hook the engine looks up by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app_routines.h"
#include "engine/core/errors.h"
#include "engine/core/host.h"
#include "engine/core/program.h"
#include "fake_host.h"
#include "named_program.h"

namespace fs = std::filesystem;

namespace {
// Shares the fixture's log_ with the fake host, so hook, release and terminate steps land in one
// ordered list. Null switches the hook to printing instead.
std::vector<std::string>* step_log = nullptr;

std::string where() { return fs::current_path().filename().string(); }

void record_release() { step_log->push_back("release in " + where()); }
}  // namespace

extern "C" void HOOK_ON_QUIT() {
  // A child process started by EXPECT_EXIT can show its parent only its stderr and exit status, so
  // the hook prints there when no log is set.
  if (step_log == nullptr) {
    std::fputs("quit hook ran\n", stderr);
    return;
  }
  step_log->push_back("quit in " + where());
  end_program();  // already under way: returns at once
  // Reached only if the nested end_program returned; a thrown program_ended would skip this entry.
  step_log->push_back("nested end returned");
}

namespace {

using ::testing::ExitedWithCode;

class Shutdown : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::reset_program_state();
    core_test::name_the_program();
    start_dir_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "plurimetra-end-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directory(root_ / "Media");
    // Starting in Media rather than in the executable folder makes the change of folder visible:
    // the hook logs Media, the release logs the root.
    fs::current_path(root_ / "Media");
    engine::set_executable_dir(root_.string());
    engine::set_resource_release(record_release);
    step_log = &log_;
    engine::install_host(std::make_unique<core_test::fake_host>(log_));
  }
  void TearDown() override {
    step_log = nullptr;
    engine::remove_host();
    engine::set_resource_release(nullptr);
    engine::set_executable_dir("");
    engine::reset_program_state();
    // Leaves the temporary folder before deleting it, since the next SetUp asks for the current
    // folder.
    fs::current_path(start_dir_);
    fs::remove_all(root_);
  }
  std::vector<std::string> steps(int status) const {
    return {"quit in Media", "nested end returned", "release in " + root_.filename().string(),
            "terminate " + std::to_string(status)};
  }

  fs::path start_dir_;
  fs::path root_;
  std::vector<std::string> log_;
};

TEST_F(Shutdown, StepsRunInOrderOncePerRun) {
  EXPECT_THROW(end_program(), engine::program_ended);
  EXPECT_EQ(log_, steps(0));
  EXPECT_EQ(fs::current_path(), fs::canonical(root_));

  end_program();  // a later request during the same end does nothing
  EXPECT_EQ(log_, steps(0));

  // A new run ends anew.
  engine::reset_program_state();
  // The first end left the process in root_; without this step the hook would not log "quit in
  // Media" again.
  fs::current_path(root_ / "Media");
  log_.clear();
  EXPECT_THROW(end_program(), engine::program_ended);
  EXPECT_EQ(log_, steps(0));
}

TEST_F(Shutdown, FatalCheckEndsWithItsCode) {
  ::testing::internal::CaptureStderr();
  try {
    engine::fail_program(9, "index 13 out of range for width_table (13 elements)");
    ADD_FAILURE() << "fail_program returned";
  } catch (const engine::program_ended& end) {
    EXPECT_EQ(end.status, 9);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "plurimetra: index 13 out of range for width_table (13 elements)\n");
  EXPECT_EQ(log_, steps(9));
  EXPECT_EQ(last_error_code(), 9);
}

TEST_F(Shutdown, RealProcessEnd) {
  step_log = nullptr;
  engine::remove_host();
  // record_release dereferences step_log, which is null here, so it must not stay registered.
  engine::set_resource_release(nullptr);
  EXPECT_EXIT(end_program(), ExitedWithCode(0), "^quit hook ran\n$");
  // The expected text also fixes the order: the message is written before the hook runs.
  EXPECT_EXIT(engine::fail_program(20, "no more data in the data list"), ExitedWithCode(20),
              "^plurimetra: no more data in the data list\nquit hook ran\n$");
}

}  // namespace
