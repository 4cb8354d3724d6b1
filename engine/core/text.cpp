// Text values: owned byte strings, compared byte by byte.
#include "engine/core/text.h"

#include <cmath>
#include <string>

namespace {

std::string_view view_of(const char* s) { return s != nullptr ? std::string_view(s) : std::string_view(); }

// An empty text owns no storage: give back whatever capacity the string still holds.
void drop_storage_if_empty(std::string& bytes) {
  if (bytes.empty()) std::string().swap(bytes);
}

}  // namespace

void text_from_cstring(text_value& text, const char* s) {
  text.bytes().assign(view_of(s));
  drop_storage_if_empty(text.bytes());
}

void text_release(text_value& text) { std::string().swap(text.bytes()); }

text_value& text_assign(text_value& destination, const text_value& source) {
  if (&destination != &source) {
    destination.bytes().assign(source.bytes());
    drop_storage_if_empty(destination.bytes());
  }
  return destination;
}

text_value text_concat(const text_value& a, const text_value& b) {
  text_value result;
  result.bytes().reserve(a.length() + b.length());
  result.bytes().append(a.bytes()).append(b.bytes());
  return result;
}

text_value text_concat_cstring(const text_value& a, const char* s) {
  const std::string_view tail = view_of(s);
  text_value result;
  result.bytes().reserve(a.length() + tail.size());
  result.bytes().append(a.bytes()).append(tail);
  return result;
}

text_value text_mid(const text_value& text, Number start, Number count) {
  // All bounds are settled in double, so no out-of-range conversion can happen; a NaN start or
  // count selects nothing.
  const double length = static_cast<double>(text.length());
  if (std::isnan(start) || std::isnan(count)) return {};
  const double first = std::trunc(start);
  if (first < 0 || first >= length) return {};
  double wanted = std::trunc(count);
  if (wanted == 0) return {};
  const double available = length - first;
  if (wanted < 0 || wanted > available) wanted = available;
  return text_value(text.view().substr(static_cast<std::size_t>(first), static_cast<std::size_t>(wanted)));
}

Number text_equals_cstring(const text_value& text, const char* s) {
  return text.view() == view_of(s) ? 1 : 0;
}

Number text_differs_cstring(const text_value& text, const char* s) {
  return text.view() == view_of(s) ? 0 : 1;
}
