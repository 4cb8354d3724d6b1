/*
 * Builds PNG files in memory for decoder tests by two routes: a picture description goes through
 * libpng's writer into a byte vector, or chunks are framed and checksummed by hand. The helpers
 * that edit a finished file find their place with one chunk walker, which reads the length fields
 * and leaves CRCs unchecked. Changing chunk data leaves its stored CRC stale until fix_crc is
 * called, which lets a test choose between a bad checksum and bad content. Problems are reported
 * as gtest failures, so the helpers belong inside a running test.
 */
#include "png_fixture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <fstream>
#include <iterator>

namespace media_test {
namespace {

// Grey and palette images share the default of one sample per pixel, a palette index counting as a
// sample. An unknown type also gives 1 and is left for png_set_IHDR to refuse.
int channels_of(int colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// Rows as libpng takes them: samples packed big-endian, several to a byte below 8 bits.
std::vector<bytes> pack_rows(const png_spec& picture) {
  const int per_row = picture.width * channels_of(picture.colour_type);
  std::vector<bytes> rows(picture.height);
  for (int y = 0; y < picture.height; ++y) {
    bytes& row = rows[y];
    // Rounds up to whole bytes: 5 samples of 4 bits are 20 bits, and (20 + 7) / 8 gives 3 bytes.
    // The zero fill is needed below 8 bits, where samples are OR-ed in.
    row.assign((static_cast<std::size_t>(per_row) * picture.bit_depth + 7) / 8, 0);
    for (int i = 0; i < per_row; ++i) {
      // at() throws if there are fewer samples than width x height x channels; extra ones are
      // ignored.
      const std::uint16_t v = picture.samples.at(static_cast<std::size_t>(y) * per_row + i);
      if (picture.bit_depth == 16) {
        row[2 * i] = static_cast<std::uint8_t>(v >> 8);
        row[2 * i + 1] = static_cast<std::uint8_t>(v);
      } else if (picture.bit_depth == 8) {
        row[i] = static_cast<std::uint8_t>(v);
      } else {
        const int bit = i * picture.bit_depth;
        // The leftmost sample takes the high bits: at 4 bits, sample 0 shifts by 4 and sample 1 by
        // 8 - 4 - 4 = 0. Nothing masks v, so it must fit the bit depth or it spills into the
        // sample before it.
        row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - picture.bit_depth - bit % 8));
      }
    }
  }
  return rows;
}

// libpng hands over its output piece by piece; the io pointer is the vector that encode_png
// registered.
void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Has to exist although memory needs no flushing: given a null flush function, libpng falls back
// on one that treats the io pointer as a FILE*.
void on_flush(png_structp) {}

// Everything below runs between setjmp and a possible longjmp: the vectors live in the caller.
bool write_png(png_structp png, png_infop info, const png_spec& picture, png_bytepp rows,
               png_colorp palette, png_color_16p trns_colour) {
  // An error in one of the calls below jumps back here with a non-zero value and becomes a plain
  // false.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_IHDR(png, info, picture.width, picture.height, picture.bit_depth, picture.colour_type,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!picture.palette.empty())
    png_set_PLTE(png, info, palette, static_cast<int>(picture.palette.size()));
  // The list may be shorter than the palette; entries without an alpha are opaque.
  if (!picture.palette_alpha.empty())
    png_set_tRNS(png, info, picture.palette_alpha.data(), static_cast<int>(picture.palette_alpha.size()),
                 nullptr);
  if (trns_colour != nullptr) png_set_tRNS(png, info, nullptr, 0, trns_colour);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bytes encode_png(const png_spec& picture) {
  std::vector<bytes> rows = pack_rows(picture);
  std::vector<png_bytep> row_pointers;
  // These pointers go into the buffers of rows, which must stay alive and unresized until the
  // image is written.
  for (bytes& row : rows) row_pointers.push_back(row.data());
  std::vector<png_color> palette;
  for (const rgb& c : picture.palette) palette.push_back({c.r, c.g, c.b});
  png_color_16 trns{};
  // For RGB, trns_r alone switches the chunk on; a green or blue left unset then counts as 0.
  const bool has_trns_colour = picture.trns_grey || picture.trns_r;
  trns.gray = picture.trns_grey.value_or(0);
  trns.red = picture.trns_r.value_or(0);
  trns.green = picture.trns_g.value_or(0);
  trns.blue = picture.trns_b.value_or(0);

  bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, on_write, on_flush);
  png_set_check_for_invalid_index(png, 0);  // the hostile tests write indexes past the palette
  const bool ok = write_png(png, info, picture, row_pointers.data(), palette.data(),
                            has_trns_colour ? &trns : nullptr);
  // Reached after success and after a libpng error alike, so both paths free the structs.
  png_destroy_write_struct(&png, &info);
  EXPECT_TRUE(ok) << "libpng refused the fixture";
  return ok ? out : bytes{};
}

// The type must be four characters, as the CRC below reads exactly four. The length field counts
// the data alone: an empty IEND has length 0 and takes 12 bytes.
bytes make_chunk(std::string_view type, const bytes& data) {
  bytes out;
  const auto put32 = [&out](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  put32(static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
  // zlib's crc32 returns its initial value when given a null pointer, which an empty vector may
  // supply; the call would then throw away the CRC of the type.
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  put32(static_cast<std::uint32_t>(crc));
  return out;
}

bytes png_signature() { return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}; }

// Gives the 13 bytes without checking them, so that impossible headers can be built too.
bytes ihdr_data(std::uint32_t width, std::uint32_t height, int bit_depth, int colour_type,
                int interlace) {
  bytes out;
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<std::uint8_t>(v >> shift));
  out.push_back(static_cast<std::uint8_t>(bit_depth));
  out.push_back(static_cast<std::uint8_t>(colour_type));
  out.push_back(0);  // compression
  out.push_back(0);  // filter
  out.push_back(static_cast<std::uint8_t>(interlace));
  return out;
}

bytes zlib_compress(const bytes& raw) {
  // size starts as the worst-case capacity, and compress2 replaces it with the length really used.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

bytes zlib_inflate(const bytes& stream) {
  bytes out;
  z_stream z{};
  EXPECT_EQ(inflateInit(&z), Z_OK);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  int ret = Z_OK;
  // A stream cut short ends the loop as well: with no input left inflate reports Z_BUF_ERROR, the
  // expectation below fails, and the bytes gained so far are returned.
  while (ret == Z_OK) {
    std::uint8_t buffer[16384];
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    ret = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
  }
  EXPECT_EQ(ret, Z_STREAM_END);
  inflateEnd(&z);
  return out;
}

// The data of all IDAT chunks forms a single zlib stream, so it is joined before inflating. The
// other chunks are copied whole, in order, before or after the new image data.
bytes with_surplus_image_data(const bytes& file, const bytes& extra) {
  bytes stream;
  bytes head, tail;
  bool seen_idat = false;
  for (const chunk_at& c : list_chunks(file)) {
    const auto begin = file.begin() + static_cast<std::ptrdiff_t>(c.offset);
    // 12 is the framing: 4 bytes of length, 4 of type and 4 of CRC. The data therefore runs from
    // begin + 8 to end - 4.
    const auto end = begin + 12 + c.length;
    if (c.type == "IDAT") {
      stream.insert(stream.end(), begin + 8, end - 4);
      seen_idat = true;
    } else {
      (seen_idat ? tail : head).insert((seen_idat ? tail : head).end(), begin, end);
    }
  }
  bytes raw = zlib_inflate(stream);
  raw.insert(raw.end(), extra.begin(), extra.end());
  const bytes packed = zlib_compress(raw);
  bytes out = png_signature();
  out.insert(out.end(), head.begin(), head.end());
  // The last chunk takes the remainder: 20000 packed bytes become chunks of 8192, 8192 and 3616.
  for (std::size_t at = 0; at < packed.size(); at += 8192) {
    const auto from = packed.begin() + static_cast<std::ptrdiff_t>(at);
    const bytes chunk =
        make_chunk("IDAT", bytes(from, from + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                  8192, packed.size() - at))));
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

bytes noise(std::size_t count, std::uint32_t seed) {
  bytes out(count);
  for (std::uint8_t& b : out) {
    // A linear congruential step that wraps at 32 bits. The top byte is taken because the low bits
    // of such a generator repeat quickly; equal seeds give equal bytes, so failures can be
    // repeated.
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return out;
}

std::vector<chunk_at> list_chunks(const bytes& file) {
  std::vector<chunk_at> chunks;
  // Skips the signature without checking it.
  std::size_t at = 8;
  while (at + 12 <= file.size()) {
    const std::uint32_t length = std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 |
                                 std::uint32_t{file[at + 2]} << 8 | file[at + 3];
    // Compared by subtraction, which cannot wrap as the loop condition ensures at + 12 fits,
    // whereas adding a huge length to at could overflow a 32-bit size.
    if (length > file.size() - at - 12) break;
    chunks.push_back({at, length, std::string(file.begin() + at + 4, file.begin() + at + 8)});
    at += 12 + length;
  }
  return chunks;
}

std::size_t chunk_offset(const bytes& file, std::string_view type) {
  for (const chunk_at& c : list_chunks(file))
    if (c.type == type) return c.offset;
  ADD_FAILURE() << "no " << type << " chunk";
  // The place of the first chunk, so that a caller can carry on after the failure is recorded.
  return 8;
}

void fix_crc(bytes& file, std::size_t offset) {
  for (const chunk_at& c : list_chunks(file)) {
    if (c.offset != offset) continue;
    // Covers type and data but not the length field, hence the start at offset + 4 and the count
    // of length + 4.
    const uLong crc = crc32(0, file.data() + offset + 4, c.length + 4);
    for (int i = 0; i < 4; ++i)
      file[offset + 8 + c.length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return;
  }
  ADD_FAILURE() << "no chunk at " << offset;
}

bytes insert_chunk(const bytes& file, std::string_view before, const bytes& chunk) {
  const std::size_t at = chunk_offset(file, before);
  bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
  out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
  return out;
}

bytes read_file(const std::string& path) {
  // A file that cannot be opened gives an empty result and no test failure.
  std::ifstream in(path, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // ASSERT leaves only this function; the calling test goes on with the failure recorded.
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace media_test
