// UTF-8 in and out of Latin-1: a decoder that rejects what is not well-formed, and its inverse.
#include "engine/host/utf8_text.h"

#include <cstddef>
#include <cstdint>

namespace engine {

std::string typed_latin1_from_utf8(std::string_view utf8) {
  std::string out;
  const std::size_t size = utf8.size();
  std::size_t i = 0;
  while (i < size) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = 0;
    std::size_t len = 0;
    std::uint32_t min_cp = 0;
    if (lead < 0x80) {
      cp = lead, len = 1, min_cp = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1Fu, len = 2, min_cp = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0Fu, len = 3, min_cp = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07u, len = 4, min_cp = 0x10000;
    } else {
      ++i;  // a stray continuation byte or an invalid lead
      continue;
    }
    bool ok = len <= size - i;
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
      } else {
        cp = (cp << 6) | (c & 0x3Fu);
      }
    }
    if (!ok) {
      ++i;  // resynchronise on the next byte
      continue;
    }
    i += len;
    if (cp < min_cp) continue;  // overlong form
    if (cp >= 0x20 && cp <= 0xFF) out.push_back(static_cast<char>(cp));
  }
  return out;
}

std::string utf8_from_latin1(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (const char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace engine
