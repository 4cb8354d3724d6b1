// A stand-in application for the frame tests: it hands the engine the settings a test chose and
// runs the test's body once per pass, then show_frame, for ever.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/host/headless_host.h"
#include "engine/core/program.h"

namespace frame_test {

struct standin {
  project_settings_record settings;
  std::string name = "Standin";
  std::function<void(int pass)> body;  // runs at the start of each pass
  const engine::headless_record* record = nullptr;  // the running host's record, during a run
};

// The stand-in that the run's settings routine and main routine use; reset by run().
standin& app();

struct run_result {
  engine::headless_record record;
  int status = -1;
  int passes = 0;  // passes begun by app_main
};

// Settings of a 480 x 640 window at 60 frames per second, pointer shown, not in debug mode.
project_settings_record default_settings();

// Runs the stand-in on a headless host over the script, with the given settings and body.
run_result run(std::vector<engine::scripted_frame> script, std::function<void(int)> body = {},
               project_settings_record settings = default_settings(),
               engine::headless_options options = {});

// Script entries.
engine::scripted_frame idle();
engine::scripted_frame keys(std::vector<int> codes);
engine::scripted_frame typed(std::string bytes);
engine::scripted_frame pointer(int x, int y, int left = -1, int right = -1);

}  // namespace frame_test
