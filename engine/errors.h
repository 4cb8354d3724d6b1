// The engine's last-error code and the fatal checks that end the program.
#pragma once

#include <string_view>

#include "engine/number.h"

// Values of the last-error code.
enum error_code : int {
  error_none = 0,
  error_file_not_found = 3,
  error_out_of_memory_or_bad_slot = 7,
  error_index_out_of_range = 9,
  error_no_more_data = 20,
};

// Sets the engine's last-error code (truncated toward zero).
void set_error_code(Number code);
// The engine's last-error code.
int last_error_code();

namespace engine {
// Writes "plurimetra: ", the message and a newline on standard error in one write.
void print_error_line(std::string_view message);
// Ends the program after a failed fatal check: writes `message` as one line on standard error,
// sets the last-error code and ends through end_program with that code as the exit status. Returns
// only when the end is already under way (see end_program), so callers must not go on as if the
// check had passed.
void fail_program(int code, std::string_view message);
}  // namespace engine
