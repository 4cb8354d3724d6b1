// SIGINT and SIGTERM ask the program to end in order. While they are watched, either one sets a
// flag and makes a descriptor readable: a wait that includes the descriptor wakes for a signal
// that came just before it began as surely as for one that comes during it, which a wait that
// only counts on being interrupted cannot promise.
#pragma once

namespace engine {

class end_signal_watch {
 public:
  end_signal_watch() = default;
  // Puts the earlier actions back.
  ~end_signal_watch();
  end_signal_watch(const end_signal_watch&) = delete;
  end_signal_watch& operator=(const end_signal_watch&) = delete;

  // Catches both signals where their action is still the default one; an ignored signal (a
  // program started in the background, say) stays ignored. One watch at a time in a process;
  // starting it again changes nothing.
  void start();
  // True once either signal has come since the watch started.
  bool came() const;
  // Readable once either signal has come; -1 when not watching.
  int fd() const;

 private:
  bool watching_ = false;
};

}  // namespace engine
