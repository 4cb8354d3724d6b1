// A host that does nothing but record its end: terminate logs the status and unwinds with
// program_ended, so a test sees the whole shutdown and carries on.
#pragma once

#include <string>
#include <vector>

#include "engine/core/host.h"

namespace core_test {

class fake_host final : public engine::host {
 public:
  explicit fake_host(std::vector<std::string>& log) : log_(log) {}

  const char* name() const override { return "fake"; }
  bool open(const project_settings_record&, const std::string&) override { return true; }
  void set_title(const std::string&) override {}
  void show_pointer(bool) override {}
  engine::mouse_reading read_mouse() override { return {}; }
  void read_keys(engine::key_states& keys) override { keys.fill(false); }
  void handle_messages() override {}
  bool close_requested() const override { return false; }
  bool paused() const override { return false; }
  void wait_for_messages() override {}
  void present(const engine::framebuffer&) override {}
  void wait_next_frame(double) override {}
  void release() override {}
  [[noreturn]] void terminate(int status) override {
    log_.push_back("terminate " + std::to_string(status));
    throw engine::program_ended{status};
  }

 private:
  std::vector<std::string>& log_;
};

}  // namespace core_test
