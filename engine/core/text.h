// Text values: the engine's owned byte strings, and the operations on them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/number.h"

// A byte string owned by its holder. An empty text owns no storage. Copies are deep, so two texts
// never share characters; a text released (or moved from) is empty.
class text_value {
 public:
  text_value() = default;
  explicit text_value(std::string_view bytes) : bytes_(bytes) {}

  const char* c_str() const { return bytes_.c_str(); }
  std::size_t length() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::string_view view() const { return bytes_; }

  // Storage for the engine's own text operations; the application uses the named operations.
  std::string& bytes() { return bytes_; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Makes the text hold a copy of the zero-terminated characters s (a null s counts as "").
void text_from_cstring(text_value& text, const char* s);
// Frees the text's characters and leaves it empty; releasing an empty text does nothing.
void text_release(text_value& text);
// Copies the source's characters into the destination and returns the destination.
text_value& text_assign(text_value& destination, const text_value& source);
// A new text: a's characters followed by b's.
text_value text_concat(const text_value& a, const text_value& b);
// A new text: a's characters followed by the zero-terminated characters s.
text_value text_concat_cstring(const text_value& a, const char* s);
// A new text of count characters from position start (0 first). A negative count means up to the
// end; the count is cut to what the text holds; empty when count is 0, or start is negative or past
// the end. Both numbers are truncated toward zero first.
text_value text_mid(const text_value& text, Number start, Number count);
// Byte-wise, case-sensitive comparisons with a zero-terminated string: 1 or 0.
Number text_equals_cstring(const text_value& text, const char* s);
Number text_differs_cstring(const text_value& text, const char* s);
