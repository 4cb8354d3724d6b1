// Rendering is reproducible, and the committed media are what the tool renders today.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/font_sheet.h"
#include "tools/ft_face.h"
#include "tools/png_io.h"
#include "tools/title_art.h"

namespace {

using namespace media_tool;

// Renders the font sheet and the title twice each, and demands equal PNG bytes between the runs
// and against the committed files. Further tests cover a font folder that does not exist and the
// list of chunks in a written file. Comparing encoded files rather than pixels means that a change
// in the encoder shows up as well as one in the drawing.
std::vector<std::uint8_t> file_bytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives no bytes, which never equal a rendered picture, so a
  // missing file is reported as stale.
  if (f == nullptr) return bytes;
  std::uint8_t buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}

std::vector<std::uint8_t> encoded(const rgba_image& img) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  EXPECT_TRUE(encode_png(img, bytes, why)) << why;
  return bytes;
}

TEST(MediaRender, SameBytesEveryRunAndAsCommitted) {
  std::string why;
  rgba_image font_a, font_b, title_a, title_b;
  ASSERT_TRUE(render_font_sheet(dejavu_dir, font_sheet_style{}, font_a, why)) << why;
  ASSERT_TRUE(render_font_sheet(dejavu_dir, font_sheet_style{}, font_b, why)) << why;
  ASSERT_TRUE(render_title(dejavu_dir, title_a, why)) << why;
  ASSERT_TRUE(render_title(dejavu_dir, title_b, why)) << why;
  const std::vector<std::uint8_t> font_png = encoded(font_a);
  const std::vector<std::uint8_t> title_png = encoded(title_a);
  EXPECT_EQ(font_png, encoded(font_b));
  EXPECT_EQ(title_png, encoded(title_b));
  // A mismatch here means the tool changed without the media being rendered again.
  EXPECT_TRUE(font_png == file_bytes(std::string(PLURIMETRA_MEDIA_DIR) + "/sans.png"))
      << "media/sans.png is stale: run make_media media";
  // The vectors are compared inside the expectation so that a mismatch prints the advice and not
  // two long byte lists.
  EXPECT_TRUE(title_png == file_bytes(std::string(PLURIMETRA_MEDIA_DIR) + "/title.png"))
      << "media/title.png is stale: run make_media media";
}

TEST(MediaRender, MissingFontFolderFailsCleanly) {
  std::string why;
  rgba_image img;
  EXPECT_FALSE(render_font_sheet("/nonexistent", font_sheet_style{}, img, why));
  EXPECT_NE(why.find("cannot open font"), std::string::npos) << why;
  // The title opens its bold face before drawing anything, so it returns at that first step with
  // the output picture untouched.
  EXPECT_FALSE(render_title("/nonexistent", img, why));
  EXPECT_NE(why.find("cannot open font"), std::string::npos) << why;
}

// The written file carries no time stamp or text, only the picture.
TEST(MediaRender, FileHoldsOnlyHeaderPictureAndEnd) {
  rgba_image img(3, 2);
  img.at(1, 1)[3] = 255;
  const std::vector<std::uint8_t> png = encoded(img);
  std::vector<std::string> chunks;
  // The walk starts after the 8-byte PNG signature. The condition keeps the length and type, 8
  // bytes together, inside the data.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::size_t len = (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) |
                            (std::size_t{png[at + 2]} << 8) | png[at + 3];
    chunks.emplace_back(reinterpret_cast<const char*>(&png[at + 4]), 4);
    // The 12 covers the length, the type and the closing checksum, 4 bytes each, which the stored
    // length leaves out. IHDR holds 13 bytes, so the walk goes from 8 to 33.
    at += 12 + len;
  }
  // The whole list is compared in order, so an extra chunk of any type fails, and so does picture
  // data split over two IDAT chunks.
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
}

}  // namespace
