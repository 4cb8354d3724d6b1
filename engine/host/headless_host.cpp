// The headless host: scripted input, a virtual clock and captured frames.
#include "engine/host/headless_host.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/typed_chars.h"

namespace engine {

// Plays scripted input to the program and writes what the program does into a record owned by the
// caller. The key poll and the pause wait share one cursor, next_entry, so each entry they take is
// consumed once. A poll applies the entry's pointer and keys at once and parks its address in
// pending; handle_messages then delivers the rest. Focus events and closes become flags that the
// program reads back through paused and close_requested.
struct headless_host::impl {
  headless_options options;
  headless_record& record;
  std::size_t next_entry = 0;  // the script entry the next poll or pause wait takes
  mouse_reading mouse;
  key_states keys{};
  const scripted_frame* pending = nullptr;  // messages of the last polled entry, not yet handled
  bool poll_ran_out = false;                // the last poll found the script exhausted
  bool debug_mode = false;
  bool paused = false;
  bool close = false;

  impl(headless_options o, headless_record& r) : options(std::move(o)), record(r) {}

  bool exhausted() const { return next_entry >= options.script.size(); }

  // The pointer refers into options.script, which nothing here changes after construction, so it
  // stays valid between the poll and the message step.
  const scripted_frame* take_entry() {
    if (exhausted()) return nullptr;
    return &options.script[next_entry++];
  }

  void apply_pointer(const scripted_frame& f) {
    if (f.mouse_x != -1) mouse.x = f.mouse_x;
    if (f.mouse_y != -1) mouse.y = f.mouse_y;
    if (f.left != -1) mouse.left = f.left != 0;
    if (f.right != -1) mouse.right = f.right != 0;
  }

  void deliver_messages(const scripted_frame& f) {
    // The cast keeps high bytes positive: 0xE9 is passed as 233, not as -23 where char is signed.
    for (const char c : f.typed) queue_typed_char(static_cast<unsigned char>(c));
    if (f.focus_lost && !debug_mode) paused = true;
    // Gain is applied after loss, so an entry with both leaves the loop running.
    if (f.focus_gained) paused = false;
    if (f.close) close = true;
  }
};

headless_host::headless_host(headless_options options, headless_record& record)
    : impl_(std::make_unique<impl>(std::move(options), record)) {}

headless_host::~headless_host() = default;

const char* headless_host::name() const { return "headless"; }

std::string headless_host::executable_folder() const { return impl_->options.executable_folder; }

bool headless_host::open(const project_settings_record& settings, const std::string& title) {
  impl_->debug_mode = settings.debug_mode != 0;
  impl_->record.window_open = true;
  impl_->record.pointer_shown = true;
  impl_->record.titles.push_back(title);
  return true;
}

void headless_host::set_title(const std::string& title) { impl_->record.titles.push_back(title); }

void headless_host::show_pointer(bool on) { impl_->record.pointer_shown = on; }

mouse_reading headless_host::read_mouse() { return impl_->mouse; }

void headless_host::read_keys(key_states& keys) {
  impl& m = *impl_;
  m.keys.fill(false);
  // This replaces pending, so handle_messages must run between two polls or the earlier entry's
  // messages are dropped.
  m.pending = m.take_entry();
  m.poll_ran_out = m.pending == nullptr;
  if (m.pending != nullptr) {
    m.apply_pointer(*m.pending);
    for (const int code : m.pending->keys_down) {
      // The sign is checked before the cast, which would turn -1 into a huge index.
      if (code >= 0 && code < static_cast<int>(m.keys.size())) {
        m.keys[static_cast<std::size_t>(code)] = true;
      }
    }
  }
  keys = m.keys;
}

void headless_host::handle_messages() {
  impl& m = *impl_;
  if (m.pending == nullptr) return;
  const scripted_frame* f = m.pending;
  // Cleared before delivery, so a second call in the same pass queues no typed byte twice.
  m.pending = nullptr;
  m.deliver_messages(*f);
}

bool headless_host::close_requested() const { return impl_->close; }

bool headless_host::paused() const { return impl_->paused; }

void headless_host::wait_for_messages() {
  impl& m = *impl_;
  const scripted_frame* f = m.take_entry();
  if (f == nullptr) {
    // Nothing more will ever arrive: the window closes rather than wait for ever.
    m.close = true;
    return;
  }
  m.apply_pointer(*f);
  m.deliver_messages(*f);
}

void headless_host::present_unchanged(const framebuffer& frame) {
  ++impl_->record.frames_repeated;
  // A repeated frame counts in both totals and is captured like any other.
  present(frame);
}

void headless_host::present(const framebuffer& frame) {
  impl& m = *impl_;
  if (m.options.capture_frames) m.record.frames.push_back(frame);
  // The index is the count before this frame; the callback runs last and finds the record already
  // updated.
  const int index = m.record.frames_presented++;
  if (m.options.on_present) m.options.on_present(index);
}

void headless_host::wait_next_frame(double frames_per_second) {
  impl& m = *impl_;
  if (std::isfinite(frames_per_second) && frames_per_second > 0) {
    // At 50 frames per second this adds 20 ms; a zero, negative or non-finite rate adds nothing.
    m.record.virtual_ms += 1000.0 / frames_per_second;
  }
  // The pass whose poll found no entry was the last: its frame is out, the window closes.
  if (m.poll_ran_out) m.close = true;
}

void headless_host::release() { impl_->record.window_open = false; }

void headless_host::terminate(int status) {
  // Stored first, because neither way out returns.
  impl_->record.exit_status = status;
  if (impl_->options.exit_for_real) std::exit(status);
  throw program_ended{status};
}

}  // namespace engine
