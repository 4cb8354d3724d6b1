// The whole application on the headless host under realistic input, each pass timed from one
// present to the next.
#pragma once

#include <string>
#include <vector>

namespace figures {

struct pass_timing {
  std::vector<double> drawn_ms;     // passes whose frame was drawn afresh
  std::vector<double> repeated_ms;  // passes whose frame repeated the one before, call for call
  std::string why;              // empty when the run went as scripted
};

// Runs app_main over `warmup` + `measured` scripted passes (a field typed into, Tab, Enter, the
// pointer over list rows and over the panel) and times the measured ones. Needs the program's
// Media folder beside this executable.
pass_timing time_headless_passes(int warmup, int measured);

}  // namespace figures
