// The public PNG corpus: every good image decodes to what an independent decoder reads, after the
// transparency rules; every broken one is refused or decoded soundly.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/image.h"
#include "png_fixture.h"

namespace {

namespace fs = std::filesystem;
using media_test::bytes;

const fs::path corpus = PLURIMETRA_PNG_CORPUS;

std::vector<fs::path> pngs_in(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  // Directory order is unspecified; sorting makes the files run in the same order each time.
  std::sort(files.begin(), files.end());
  return files;
}

// Walks the chunks in file order and gives up at the first IDAT. PNG requires tRNS to come before
// the image data, so a later one does not count.
bool has_chunk_before_idat(const bytes& file, std::string_view type) {
  for (const auto& chunk : media_test::list_chunks(file)) {
    if (chunk.type == "IDAT") return false;
    if (chunk.type == type) return true;
  }
  return false;
}

// The rules applied to stb's RGBA: stb turns a tRNS into alpha for every colour type, and never
// applies a colour key.
std::uint32_t expected_pixel(const unsigned char* p, int colour_type, bool has_trns,
                             std::uint32_t key) {
  // Packs the bytes as the keys are written: 255, 0, 128 becomes 0x00FF0080.
  const std::uint32_t rgb = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  std::uint32_t a = p[3];
  if (colour_type == 0) a = 255;                           // greyscale: opaque
  // The key only ever takes alpha away, so a pixel that tRNS already made transparent stays so.
  // Colour types 4 and 6 match none of these cases and keep the alpha from the file.
  if (colour_type == 2 && rgb == key) a = 0;               // RGB: key, plus tRNS
  if (colour_type == 3 && !has_trns && rgb == key) a = 0;  // palette without tRNS: key
  return a << 24 | rgb;
}

// A failed ASSERT returns from this helper alone, so the caller's loop still goes on to the next
// file.
void expect_matches_reference(const fs::path& path) {
  SCOPED_TRACE(path.filename().string());
  const bytes file = media_test::read_file(path.string());
  ASSERT_GT(file.size(), 26u);
  // Byte 25 is IHDR's colour type: 8 bytes of signature, 8 of chunk length and type, 8 of width
  // and height, and 1 of bit depth come before it.
  const int colour_type = file[25];
  const bool has_trns = has_chunk_before_idat(file, "tRNS");

  int w = 0, h = 0, n = 0;
  // The last argument, 4, makes stb return RGBA whatever the file holds, which the step of 4 * i
  // below depends on.
  std::unique_ptr<unsigned char, void (*)(void*)> reference(
      stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 4),
      stbi_image_free);
  ASSERT_NE(reference, nullptr) << "the reference decoder refused it";

  for (std::uint32_t key : {engine::font_colour_key, engine::sprite_colour_key}) {
    engine::image_rgba image;
    std::string why;
    ASSERT_TRUE(engine::decode_png(file.data(), file.size(), key, image, why)) << why;
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      const std::uint32_t want =
          expected_pixel(reference.get() + 4 * i, colour_type, has_trns, key);
      if (image.pixels[i] != want) {
        // Reports one pixel per key and stops, since a wrong rule would otherwise flood the log.
        // With w = 32, index 70 is pixel (6, 2).
        ADD_FAILURE() << "key " << std::hex << key << ": first bad pixel (" << std::dec << i % w
                      << ", " << i / w << "): got " << std::hex << image.pixels[i] << ", want "
                      << want;
        break;
      }
    }
  }
}

TEST(PngCorpus, SuiteMatchesReferenceDecoder) {
  const auto files = pngs_in(corpus / "suite");
  // An empty folder would otherwise pass with nothing compared.
  ASSERT_FALSE(files.empty()) << "no corpus at " << corpus;
  for (const auto& path : files) expect_matches_reference(path);
}

TEST(PngCorpus, VariantsMatchReferenceDecoder) {
  const auto files = pngs_in(corpus / "variants");
  ASSERT_FALSE(files.empty()) << "no corpus at " << corpus;
  for (const auto& path : files) expect_matches_reference(path);
}

TEST(PngCorpus, BrokenFilesAreRefusedOrDecodedSoundly) {
  const auto files = pngs_in(corpus / "broken");
  ASSERT_FALSE(files.empty()) << "no corpus at " << corpus;
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const bytes file = media_test::read_file(path.string());
    engine::image_rgba image;
    std::string why;
    // Either outcome is accepted, but it must be whole: a decoded image has as many pixels as its
    // size says, and a refusal gives a reason and leaves the image empty.
    if (engine::decode_png(file.data(), file.size(), engine::sprite_colour_key, image, why)) {
      EXPECT_GT(image.width, 0);
      EXPECT_GT(image.height, 0);
      EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
    } else {
      EXPECT_FALSE(why.empty());
      EXPECT_EQ(image.width, 0);
      EXPECT_TRUE(image.pixels.empty());
    }
  }
}

// The faults these files carry are ones the loader refuses outright.
TEST(PngCorpus, CorruptFilesAreRefused) {
  for (const char* name : {"badcrc.png", "badadler.png", "bad_iCCP.png", "huge_IDAT.png",
                           "huge_tEXt_chunk.png", "huge_juNK_unsafe_to_copy.png"}) {
    SCOPED_TRACE(name);
    const bytes file = media_test::read_file((corpus / "broken" / name).string());
    // An unread file would give an empty buffer, whose refusal would prove nothing about the
    // fault.
    ASSERT_FALSE(file.empty());
    engine::image_rgba image;
    std::string why;
    EXPECT_FALSE(engine::decode_png(file.data(), file.size(), 0, image, why));
    EXPECT_TRUE(image.pixels.empty());
  }
}

}  // namespace
