// The engine's messages: one line each on standard error, led by the program's name.
#pragma once

#include <string>
#include <string_view>

namespace engine {
// The application-name text in lower case ("Plurimetra" gives "plurimetra"); while that text is
// empty, the executable's file name.
std::string program_name();
// Writes "<program name>: <message>" and a newline to standard error in one write, so that the
// line stays whole when standard error is shared.
void report_line(std::string_view message);
}  // namespace engine
