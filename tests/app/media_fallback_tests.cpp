// The program without its media, or with broken media: it runs on with the built-in font and no
// title, and the last-error code after the set-up tells whether the title loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/app/app_harness.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

// A folder standing in for the executable's, with whatever Media the test puts in it.
class MediaFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("media-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  void add_media(const std::string& name, bool real) {
    fs::create_directories(folder_ / "Media");
    if (real) {
      fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "Media" / name,
                    folder_ / "Media" / name);
    } else {
      std::ofstream(folder_ / "Media" / name, std::ios::binary) << "\x89PNG\r\n\x1a\n broken";
    }
  }

  fs::path folder_;
};

// The title's top-left region shows the upper quad's dark gradient when no title is drawn.
bool title_area_is_bare(const engine::framebuffer& f) {
  for (int y = 4; y < 60; ++y)
    for (int x = 119; x < 361; ++x) {
      const std::uint32_t p = f.at(x, y);
      if ((p >> 16 & 0xFF) > 30 || (p >> 8 & 0xFF) > 30 || (p & 0xFF) > 30) return false;
    }
  return true;
}

TEST_F(MediaFolder, NoMediaFolderRunsOnWithTheBuiltInFontAndNoTitle) {
  const app_run run = run_app({idle(), idle()}, true, folder_.string());
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.passes.size(), 2u);
  EXPECT_EQ(run.passes[0].error_code, 3);
  EXPECT_EQ(run.passes[0].ratio, 1.25);
  const engine::framebuffer& f = run.record.frames.back();
  EXPECT_TRUE(title_area_is_bare(f));
  EXPECT_EQ(region(f, 29, 339, 120, 20), expected_text_on_black("720", 29, 339, 120, 20, ""));
  EXPECT_EQ(region(f, 329, 369, 120, 20), expected_text_on_black("1.250", 329, 369, 120, 20, ""));
}

TEST_F(MediaFolder, ABrokenFontFallsBackAndAPresentTitleLeavesCodeZero) {
  add_media("sans.png", false);
  add_media("title.png", true);
  const app_run run = run_app({idle()}, true, folder_.string());
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.passes[0].error_code, 0);
  const engine::framebuffer& f = run.record.frames.back();
  EXPECT_FALSE(title_area_is_bare(f));
  EXPECT_EQ(region(f, 29, 399, 120, 20), expected_text_on_black("576", 29, 399, 120, 20, ""));
}

TEST_F(MediaFolder, AMissingTitleLeavesCodeThreeAndTheFontInUse) {
  add_media("sans.png", true);
  const app_run run = run_app({idle()}, true, folder_.string());
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.passes[0].error_code, 3);
  const engine::framebuffer& f = run.record.frames.back();
  EXPECT_TRUE(title_area_is_bare(f));
  EXPECT_EQ(region(f, 29, 339, 120, 20), expected_text_on_black("720", 29, 339, 120, 20));
}

}  // namespace
}  // namespace app_test
