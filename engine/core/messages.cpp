// The program's name in the engine's messages, and the messages' one write.
#include "engine/core/messages.h"

#include <cerrno>
#include <cstdio>

#include "engine/core/program.h"

namespace engine {

std::string program_name() {
  std::string name(app_name_text().view());
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Before the settings routine has named the program (or when it names it nothing), the name
  // the process was started under, as other command-line programs say it.
  if (name.empty() && program_invocation_short_name != nullptr) {
    name = program_invocation_short_name;
  }
  if (name.empty()) name = "program";
  return name;
}

void report_line(std::string_view message) {
  std::string line = program_name();
  line.append(": ").append(message).push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace engine
