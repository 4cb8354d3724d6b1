// The present-stamping host wrapper: the window host's own behaviour, plus one stamp per present.
#include "bench/traced_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace figures {
namespace {

// The stamp pipe is made non-blocking: a reader that falls behind loses stamps instead of
// stalling the frames.
class present_stamps {
 public:
  present_stamps() {
    struct stat st{};
    if (::fstat(trace_fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
    ::fcntl(trace_fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(trace_fd, F_SETFL, ::fcntl(trace_fd, F_GETFL) | O_NONBLOCK);
    fd_ = trace_fd;
  }
  void stamp() {
    if (fd_ < 0) return;
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::uint64_t ns = static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
                             static_cast<std::uint64_t>(ts.tv_nsec);
    // Writes of 8 bytes to a pipe are atomic; a full pipe drops this stamp, a gone reader all.
    if (::write(fd_, &ns, sizeof ns) != static_cast<ssize_t>(sizeof ns) && errno != EAGAIN) {
      fd_ = -1;
    }
  }

 private:
  static constexpr int trace_fd = 3;
  int fd_ = -1;
};

class traced_host final : public engine::host {
 public:
  explicit traced_host(std::unique_ptr<engine::host> inner) : inner_(std::move(inner)) {}

  const char* name() const override { return inner_->name(); }
  bool open(const project_settings_record& settings, const std::string& title) override {
    return inner_->open(settings, title);
  }
  std::string executable_folder() const override { return inner_->executable_folder(); }
  void set_title(const std::string& title) override { inner_->set_title(title); }
  void show_pointer(bool on) override { inner_->show_pointer(on); }
  engine::mouse_reading read_mouse() override { return inner_->read_mouse(); }
  void read_keys(engine::key_states& keys) override { inner_->read_keys(keys); }
  void handle_messages() override { inner_->handle_messages(); }
  bool close_requested() const override { return inner_->close_requested(); }
  bool paused() const override { return inner_->paused(); }
  void wait_for_messages() override { inner_->wait_for_messages(); }
  void present(const engine::framebuffer& frame) override {
    inner_->present(frame);
    stamps_.stamp();
  }
  void present_unchanged(const engine::framebuffer& frame) override {
    inner_->present_unchanged(frame);
    stamps_.stamp();
  }
  void wait_next_frame(double frames_per_second) override {
    inner_->wait_next_frame(frames_per_second);
  }
  void release() override { inner_->release(); }
  [[noreturn]] void terminate(int status) override {
    inner_->terminate(status);
    std::abort();  // not reached: the compiler does not carry [[noreturn]] through the virtual call
  }

 private:
  std::unique_ptr<engine::host> inner_;
  present_stamps stamps_;
};

}  // namespace

std::unique_ptr<engine::host> make_traced_host(std::unique_ptr<engine::host> inner) {
  return std::make_unique<traced_host>(std::move(inner));
}

}  // namespace figures
