// Conversions between the engine's Latin-1 texts and the UTF-8 that the window system speaks.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The characters of UTF-8 text that a Latin-1 byte can hold and that are typed (code points
// 0x20-0xFF), one byte each. Everything else is dropped: other code points, overlong forms, stray
// continuation bytes, invalid leads and cut-off sequences (decoding resumes at the next byte).
std::string typed_latin1_from_utf8(std::string_view utf8);

// Latin-1 bytes as UTF-8 (every byte is a code point of its own value).
std::string utf8_from_latin1(std::string_view latin1);

}  // namespace engine
