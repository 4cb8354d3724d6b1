// The built-in data list: constant entries read one at a time from a rewindable position.
#pragma once

#include <cstddef>
#include <span>

#include "engine/core/number.h"
#include "engine/core/text.h"

// A number entry has no characters; a text entry has characters and a value nothing reads.
struct data_entry {
  Number value;
  const char* characters;

  static constexpr data_entry number(Number v) { return {v, nullptr}; }
  static constexpr data_entry text(const char* s) { return {0, s}; }
  constexpr bool is_text() const { return characters != nullptr; }
};

// A list over constant entries, which it refers to and does not own.
struct data_list {
  std::span<const data_entry> entries;
  std::size_t read_position = 0;
};

// Sets the list's read position to 0 and makes it the list the readers read.
void restore_data(data_list& list);
// Stores the entry at the read position and advances. A number entry read as text gives its
// number's text; a text entry read as a number gives what the text reads as. With no list current
// or no entry left, ends the program with code 20 and stores nothing.
void read_data_number(Number& value);
void read_data_text(text_value& text);
