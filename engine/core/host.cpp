// The host registry: the one host the engine talks to during a run.
#include "engine/core/host.h"

#include <cstdlib>
#include <utility>

#include "engine/core/messages.h"

namespace engine {

namespace {
std::unique_ptr<host> installed;
}  // namespace

host& current_host() {
  // Precondition: has_host(). Going on without one would dereference null.
  if (!installed) {
    report_line("no host installed");
    std::abort();
  }
  return *installed;
}

bool has_host() { return installed != nullptr; }

void install_host(std::unique_ptr<host> h) { installed = std::move(h); }

void remove_host() { installed.reset(); }

}  // namespace engine
