// The data list's readers: one entry at a time from the current list's read position.
#include "engine/core/data_list.h"

#include "engine/core/errors.h"
#include "engine/core/number_forms.h"

namespace {

data_list* current_list = nullptr;

// The entry at the read position, advancing past it; null (after ending the program) when there
// is none.
const data_entry* next_entry() {
  if (current_list == nullptr) {
    engine::fail_program(error_no_more_data, "no data list made current before a data read");
    return nullptr;
  }
  if (current_list->read_position >= current_list->entries.size()) {
    engine::fail_program(error_no_more_data, "no more data in the data list");
    return nullptr;
  }
  return &current_list->entries[current_list->read_position++];
}

}  // namespace

void restore_data(data_list& list) {
  list.read_position = 0;
  current_list = &list;
}

void read_data_number(Number& value) {
  const data_entry* entry = next_entry();
  if (entry == nullptr) return;
  value = entry->is_text() ? number_from_text(text_value(entry->characters)) : entry->value;
}

void read_data_text(text_value& text) {
  const data_entry* entry = next_entry();
  if (entry == nullptr) return;
  if (entry->is_text()) {
    text_from_cstring(text, entry->characters);
  } else {
    text_from_number(text, entry->value);
  }
}
