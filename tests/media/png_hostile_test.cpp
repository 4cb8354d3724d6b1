// Crafted files the corpus lacks: each is refused with a reason, never decoded into garbage.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#include "engine/media/image.h"
#include "png_fixture.h"

namespace {

using media_test::bytes;

// Besides the verdict, this checks what a refusal must leave behind: no pixels, zero width and a
// reason. Tests that go through it get those checks for each refused file.
bool decodes(const bytes& file, std::string* why_out = nullptr) {
  engine::image_rgba image;
  std::string why;
  const bool ok =
      engine::decode_png(file.data(), file.size(), engine::sprite_colour_key, image, why);
  if (!ok) {
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.width, 0);
    EXPECT_FALSE(why.empty()) << "a refusal gives a reason";
  }
  if (why_out != nullptr) *why_out = why;
  return ok;
}

// A small image with a palette, tRNS and Adam7, so that every critical chunk is present.
bytes small_palette_png() {
  media_test::png_spec picture;
  picture.width = 5;
  picture.height = 3;
  picture.colour_type = PNG_COLOR_TYPE_PALETTE;
  picture.bit_depth = 4;
  picture.interlaced = true;
  picture.palette = {{0, 0, 0}, {255, 0, 128}, {10, 200, 30}};
  // One alpha for three entries: entry 0 is half transparent, and entries 1 and 2 are opaque.
  picture.palette_alpha = {128};
  picture.samples = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2};
  return media_test::encode_png(picture);
}

// A grey image whose IDAT holds `raw` (filter bytes included) as one zlib stream.
bytes grey_png_with_stream(std::uint32_t width, std::uint32_t height, const bytes& raw) {
  // The header says 8-bit grey without interlacing, so a matching stream has height x (1 + width)
  // bytes. Nothing compares raw with that, which lets a test supply too much or too little.
  bytes file = media_test::png_signature();
  for (const bytes& chunk :
       {media_test::make_chunk("IHDR", media_test::ihdr_data(width, height, 8, 0)),
        media_test::make_chunk("IDAT", media_test::zlib_compress(raw)),
        media_test::make_chunk("IEND", {})})
    file.insert(file.end(), chunk.begin(), chunk.end());
  return file;
}

TEST(PngHostile, NotAPngIsRefused) {
  const std::string text = "GIF89a, or a text file named .png";
  const bytes cases[] = {
      {},                                                      // empty
      bytes(text.begin(), text.end()),                         // not a PNG
      {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A},                 // a signature cut short
      media_test::png_signature(),                             // a signature alone
      {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0},  // no IHDR
  };
  for (const bytes& file : cases) EXPECT_FALSE(decodes(file));
  engine::image_rgba image;
  std::string why;
  // Null data with a claimed size of 100 differs from the empty vector above, whose size is zero.
  EXPECT_FALSE(engine::decode_png(nullptr, 100, 0, image, why));
}

TEST(PngHostile, EveryTruncationIsRefused) {
  const bytes file = small_palette_png();
  // Proves the whole file good first, so that the refusals below come from the cut alone.
  ASSERT_TRUE(decodes(file));
  // Stops one byte short of the full size; the longest prefix lacks just the last byte of IEND's
  // CRC and must still be refused.
  for (std::size_t length = 0; length < file.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(decodes(bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length))));
  }
}

TEST(PngHostile, BadCrcInACriticalChunkIsRefused) {
  const bytes good = small_palette_png();
  for (const char* type : {"IHDR", "PLTE", "IDAT", "IEND"}) {
    SCOPED_TRACE(type);
    bytes file = good;
    // The 8 skips the length and type fields. The stored CRC is left as it was on purpose, since
    // the mismatch is what is being tested.
    file[media_test::chunk_offset(file, type) + 8] ^= 0x01;  // first data byte (IEND: its CRC)
    EXPECT_FALSE(decodes(file));
  }
}

TEST(PngHostile, BadCrcInAnAncillaryChunkDropsOnlyThatChunk) {
  const bytes good = small_palette_png();
  engine::image_rgba want, got;
  std::string why;
  // The undamaged file decoded with the same key is the reference for the pixels below.
  ASSERT_TRUE(engine::decode_png(good.data(), good.size(), 0, want, why));

  bytes text = media_test::make_chunk("tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'});
  // Breaks the last byte of the CRC and leaves the text itself intact.
  text.back() ^= 0xFF;
  const bytes file = media_test::insert_chunk(good, "IDAT", text);
  ASSERT_TRUE(engine::decode_png(file.data(), file.size(), 0, got, why)) << why;
  EXPECT_EQ(got.pixels, want.pixels);

  // A tRNS with a bad CRC is dropped too: the palette image is then keyed instead.
  bytes trns_broken = good;
  // Turns the alpha of entry 0 from 128 into 129 while the CRC still belongs to 128.
  trns_broken[media_test::chunk_offset(good, "tRNS") + 8] ^= 0x01;
  ASSERT_TRUE(engine::decode_png(trns_broken.data(), trns_broken.size(), 0, got, why)) << why;
  // Had the tRNS been kept, this pixel would carry its alpha in the top byte instead of being
  // cleared by the key.
  EXPECT_EQ(got.pixels[0], 0x00000000u);  // entry 0 is black, the font key
}

TEST(PngHostile, BadAdlerIsRefused) {
  bytes file = grey_png_with_stream(2, 2, {0, 1, 2, 0, 3, 4});
  ASSERT_TRUE(decodes(file));
  const std::size_t idat = media_test::chunk_offset(file, "IDAT");
  const auto& chunks = media_test::list_chunks(file);
  // Index 1 is the IDAT, as the helper writes IHDR, IDAT and IEND in that order.
  const std::uint32_t length = chunks[1].length;
  file[idat + 8 + length - 1] ^= 0x01;  // last byte of the Adler-32
  // Without the repair the chunk's CRC would already cause a refusal, and the Adler-32 would never
  // be put to the test.
  media_test::fix_crc(file, idat);
  EXPECT_FALSE(decodes(file));
}

TEST(PngHostile, DataPastTheImageIsRefused) {
  // 2x2 grey: two rows of a filter byte and two samples; anything more is surplus.
  const bytes image = {0, 1, 2, 0, 3, 4};
  bytes surplus = image;
  // The stream grows from the 6 bytes that the header calls for to 22. Both files come from the
  // same helper, so the surplus is their one difference.
  surplus.insert(surplus.end(), 16, 0);
  EXPECT_TRUE(decodes(grey_png_with_stream(2, 2, image)));
  EXPECT_FALSE(decodes(grey_png_with_stream(2, 2, surplus)));
}

// Uses the default depth of 8 bits, one noise byte per sample and four samples per pixel. The seed
// is fixed, so a given size has the same picture on each run.
media_test::png_spec noisy_rgba(int width, int height, bool interlaced) {
  media_test::png_spec picture;
  picture.width = width;
  picture.height = height;
  picture.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  picture.interlaced = interlaced;
  for (std::uint8_t b : media_test::noise(static_cast<std::size_t>(width) * height * 4, 99))
    picture.samples.push_back(b);
  return picture;
}

TEST(PngHostile, SurplusImageDataIsCutShort) {
  // 512 KiB that barely compress, appended to the image's own data in its stream: libpng alone
  // would inflate all of a surplus before refusing, which for a crafted 64 MiB file of zeros takes
  // over a minute. The loader stops reading soon after the last row, interlaced or not.
  const bytes surplus = media_test::noise(512u << 10);
  // With Adam7 the last row is not in one fixed pass: 1x1 has data in pass 1 alone, 9x1 ends in
  // pass 6, and 1x9 ends in pass 7 with passes 2, 4 and 6 empty. A bound that assumed the full
  // seven passes would go wrong on such shapes.
  const std::tuple<int, int, bool> shapes[] = {{1, 1, false}, {40, 3, false}, {1, 1, true},
                                               {9, 1, true},  {1, 9, true},   {33, 17, true}};
  for (const auto& [w, h, interlaced] : shapes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (interlaced ? " interlaced" : ""));
    const bytes file = media_test::encode_png(noisy_rgba(w, h, interlaced));
    // The control: the same inflating, recompressing and splitting with nothing appended must
    // still decode, so the refusal below is due to the surplus.
    EXPECT_TRUE(decodes(media_test::with_surplus_image_data(file, {})));
    std::string why;
    EXPECT_FALSE(decodes(media_test::with_surplus_image_data(file, surplus), &why));
    // The exact text tells this refusal from others, such as a checksum error, that would also
    // make decodes return false.
    EXPECT_EQ(why, "too much image data");
  }
}

// The bound on what follows the last row must not cut into the rows themselves, the widest row
// allowed (8192 pixels of 16-bit RGBA, 64 KiB) included.
TEST(PngHostile, LargeImagesThatBarelyCompressDecode) {
  const std::tuple<int, int, int, bool> shapes[] = {
      {8192, 2, 16, false}, {8192, 2, 16, true}, {300, 200, 8, true}};
  for (const auto& [w, h, depth, interlaced] : shapes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (interlaced ? " interlaced" : ""));
    media_test::png_spec picture = noisy_rgba(w, h, interlaced);
    if (depth == 16) {
      picture.bit_depth = 16;
      picture.samples.clear();
      // Eight bytes per pixel, four samples of two bytes; the 8-bit samples from noisy_rgba were
      // cleared because they would not exercise the low bytes.
      const bytes n = media_test::noise(static_cast<std::size_t>(w) * h * 8, 7);
      for (std::size_t i = 0; i < n.size(); i += 2)
        picture.samples.push_back(std::uint16_t(n[i] << 8 | n[i + 1]));
    }
    const bytes file = media_test::encode_png(picture);
    engine::image_rgba image;
    std::string why;
    ASSERT_TRUE(engine::decode_png(file.data(), file.size(), 0, image, why)) << why;
    // The decoded image has 8 bits per channel, so a 16-bit sample is expected as its high byte.
    // The 32-bit return type keeps the shift by 24 below unsigned.
    const auto high = [&picture](std::size_t i) -> std::uint32_t {
      return picture.bit_depth == 16 ? picture.samples[i] >> 8 : picture.samples[i];
    };
    // The bottom right pixel is the last one stored in each of these shapes, interlaced or not, so
    // it is the first to suffer if reading stops early. For 300x200 it is pixel 59999, made from
    // samples 239996 to 239999. Samples are in RGBA order, while the pixel has alpha on top, then
    // red, green and blue.
    const std::size_t last = image.pixels.size() - 1;
    EXPECT_EQ(image.pixels[last], high(4 * last + 3) << 24 | high(4 * last) << 16 |
                                      high(4 * last + 1) << 8 | high(4 * last + 2));
  }
}

// The sizes are unsigned so that 0xFFFFFFFF, which is above PNG's maximum of 2^31 - 1, can be
// written.
struct header_case {
  std::uint32_t width, height;
  int bit_depth, colour_type;
  const char* what;
  const char* reason;  // null: any reason
};

TEST(PngHostile, HeadersBeyondTheLimitsAreRefused) {
  // The cases sit on both sides of each limit. 4096 x 4096 is 16777216 pixels; 4097 x 4096 is 4096
  // more and is refused by size, though both sides are under 8192. Where a reason is given it must
  // match to the letter, so rewording the loader's message means changing this table.
  const header_case cases[] = {
      {0x7FFFFFFF, 0x7FFFFFFF, 8, 6, "absurd size",
       "2147483647 x 2147483647 pixels is over the limit"},
      {0xFFFFFFFF, 1, 8, 0, "width past 2^31", "4294967295 x 1 pixels is over the limit"},
      {8193, 1, 8, 0, "one column over the side limit", "8193 x 1 pixels is over the limit"},
      {1, 8193, 8, 0, "one row over the side limit", "1 x 8193 pixels is over the limit"},
      {8192, 8192, 8, 6, "within the sides, over the pixel limit",
       "8192 x 8192 pixels is over the limit"},
      {4097, 4096, 8, 0, "just over the pixel limit", "4097 x 4096 pixels is over the limit"},
      {4096, 4096, 16, 6, "at the pixel limit with a few bytes of data", nullptr},
      {0, 10, 8, 0, "zero width", nullptr},
      {10, 0, 8, 0, "zero height", nullptr},
      {4, 4, 7, 0, "bad bit depth", nullptr},
      {4, 4, 8, 5, "bad colour type", nullptr},
      {4, 4, 16, 3, "16-bit palette", nullptr},
  };
  for (const header_case& c : cases) {
    SCOPED_TRACE(c.what);
    bytes file = media_test::png_signature();
    // Far too little for 4096 x 4096 at 16-bit RGBA, which needs 134217728 bytes of samples: that
    // case passes the size limit and has to fail for want of data. make_chunk writes correct CRCs,
    // so no header is refused for its checksum.
    const bytes raw(64, 0);
    for (const bytes& chunk :
         {media_test::make_chunk(
              "IHDR", media_test::ihdr_data(c.width, c.height, c.bit_depth, c.colour_type)),
          media_test::make_chunk("IDAT", media_test::zlib_compress(raw)),
          media_test::make_chunk("IEND", {})})
      file.insert(file.end(), chunk.begin(), chunk.end());
    std::string why;
    EXPECT_FALSE(decodes(file, &why));
    if (c.reason != nullptr) {
      EXPECT_EQ(why, c.reason);
    }
  }
}

TEST(PngHostile, MalformedStructureIsRefused) {
  const bytes good = small_palette_png();
  bytes no_plte = good;
  const std::size_t plte = media_test::chunk_offset(good, "PLTE");
  // Removes the whole chunk: 12 bytes of framing and 9 of data, three entries of three bytes.
  no_plte.erase(no_plte.begin() + static_cast<std::ptrdiff_t>(plte),
                no_plte.begin() + static_cast<std::ptrdiff_t>(plte + 12 + 9));

  bytes huge_length =
      media_test::insert_chunk(good, "IDAT", media_test::make_chunk("teXt", {1, 2}));
  // Looked up before the length is changed, because list_chunks stops at a chunk that does not fit
  // and would no longer find it.
  const std::size_t text = media_test::chunk_offset(huge_length, "teXt");
  huge_length[text] = 0x7F;
  huge_length[text + 1] = huge_length[text + 2] = huge_length[text + 3] = 0xFF;

  // Indexes 3 and 200 of a three-entry palette.
  media_test::png_spec index_3;
  // Height 1 and depth 8 come from the defaults; at 8 bits an index of 200 can be stored although
  // the palette has three entries.
  index_3.width = 2;
  index_3.colour_type = PNG_COLOR_TYPE_PALETTE;
  index_3.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  index_3.samples = {2, 3};
  media_test::png_spec index_200 = index_3;
  index_200.samples = {200, 0};

  // The capital first letter marks CrIt as critical: a decoder may skip an unknown ancillary
  // chunk, but not a critical one. The two index files exist because encode_png turns off libpng's
  // own palette index check.
  const bytes cases[] = {
      no_plte,
      huge_length,
      media_test::insert_chunk(good, "IDAT",
                               media_test::make_chunk("CrIt", {1})),  // unknown critical
      media_test::encode_png(index_3),
      media_test::encode_png(index_200),
  };
  for (const bytes& file : cases) EXPECT_FALSE(decodes(file));
}

// Gives each test a new directory of its own and removes it with its contents afterwards, the FIFO
// included.
class PngFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp replaces the X's in place with the name it chose.
    char pattern[] = "/tmp/png_file_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(PngFile, LoadsARegularFile) {
  media_test::write_file(path("a.png"), small_palette_png());
  engine::image_rgba image;
  std::string why;
  ASSERT_TRUE(engine::load_png_file(path("a.png"), 0, image, why)) << why;
  EXPECT_EQ(image.width, 5);
  EXPECT_EQ(image.height, 3);
}

TEST_F(PngFile, RefusesWhatIsNotAReadableImageFile) {
  media_test::write_file(path("empty.png"), {});
  // Opening a FIFO for reading normally blocks until a writer comes, so a loader that did so would
  // hang here instead of failing.
  ASSERT_EQ(mkfifo(path("fifo.png").c_str(), 0600), 0);
  // Past the byte limit; sparse, so it costs no disk.
  media_test::write_file(path("big.png"), small_palette_png());
  // One byte over the limit. The start of the file is still a good PNG, so its beginning gives no
  // ground for refusal.
  ASSERT_EQ(truncate(path("big.png").c_str(), engine::max_png_file_bytes + 1), 0);

  // Besides the files made above: a path that does not exist, the directory itself and an empty
  // path.
  for (const std::string& name : {path("missing.png"), path("empty.png"), dir_, path("fifo.png"),
                                  path("big.png"), std::string()}) {
    SCOPED_TRACE(name);
    engine::image_rgba image;
    std::string why;
    EXPECT_FALSE(engine::load_png_file(name, 0, image, why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(image.pixels.empty());
  }
}

}  // namespace
