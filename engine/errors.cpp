// The last-error code, and the end of the program after a failed fatal check.
#include "engine/errors.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/program.h"

namespace {
int last_code = error_none;
}  // namespace

void set_error_code(Number code) {
  // Settled in double so that NaN and huge codes convert safely.
  if (std::isnan(code)) code = 0;
  code = std::trunc(code);
  if (code > 2147483647.0) code = 2147483647.0;
  if (code < -2147483648.0) code = -2147483648.0;
  last_code = static_cast<int>(code);
}

int last_error_code() { return last_code; }

namespace engine {

void print_error_line(std::string_view message) {
  // One write, so the line stays whole even when stderr is shared.
  std::string line = "plurimetra: ";
  line.append(message).push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void fail_program(int code, std::string_view message) {
  print_error_line(message);
  set_error_code(code);
  set_pending_exit_status(code);
  end_program();
}

}  // namespace engine
