/*
 * Measures how often a running program reads its X connection and finds nothing there, by
 * attaching strace to it for a span of time. The sockets of the server's side are looked up in
 * /proc/net/unix first, since a trace line names a connection by its inodes. Trace text then
 * arrives through a pipe, is cut into lines, and each line is parsed into a time and a peer inode;
 * times whose peer belongs to the server are kept. They are compared with the span only after
 * strace has stopped, so reads traced while attaching or detaching drop out.
 */
#include "bench/display_reads.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

#include "support/child_process.h"
#include "support/stop_request.h"

namespace figures {

using namespace x_support;
using std::chrono::milliseconds;

namespace {

using steady = std::chrono::steady_clock;

constexpr milliseconds attach_timeout{5000};
constexpr milliseconds drain_timeout{3000};

// Used only for comparison with the trace's stamps; the deadlines run on the steady clock, so a
// clock adjustment cannot stretch or cut them.
double wall_seconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The same four names stand in strace's trace= filter below; a call added in one place alone would
// not be counted.
bool is_read_call(std::string_view name) {
  return name == "read" || name == "readv" || name == "recvmsg" || name == "recvfrom";
}

// The number of digits at the start of `text`, and their value.
std::size_t leading_number(std::string_view text, std::uint64_t& value) {
  // A number too large for 64 bits also gives 0 digits, so callers reject it like a missing one.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() ? static_cast<std::size_t>(end - text.data()) : 0;
}

}  // namespace

// For example, "812 12.500000 recvmsg(5<UNIX-STREAM:[111->222]>, ...) = -1 EAGAIN (...)" gives
// seconds 12.5 and peer_inode 222. Anything that departs from this form gives nullopt.
std::optional<empty_read> parse_empty_read(std::string_view line) {
  // [pid] seconds.micros name(fd<UNIX-STREAM:[inode->peer]>, ...) = -1 EAGAIN (...)
  if (line.find(") = -1 EAGAIN") == std::string_view::npos) return std::nullopt;
  const std::size_t open = line.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t name_start = line.rfind(' ', open);
  if (name_start == std::string_view::npos || name_start == 0) return std::nullopt;
  if (!is_read_call(line.substr(name_start + 1, open - name_start - 1))) return std::nullopt;
  const std::size_t before = line.find_last_not_of(' ', name_start);
  if (before == std::string_view::npos) return std::nullopt;
  const std::size_t stamp_start = line.rfind(' ', before);
  // Without a leading pid the stamp is the first word, so it starts at 0.
  const std::size_t from = stamp_start == std::string_view::npos ? 0 : stamp_start + 1;
  empty_read r;
  const char* stamp_end = line.data() + before + 1;
  const auto [end, ec] = std::from_chars(line.data() + from, stamp_end, r.seconds);
  if (ec != std::errc() || end != stamp_end) return std::nullopt;

  std::string_view args = line.substr(open + 1);
  std::uint64_t fd = 0;
  const std::size_t digits = leading_number(args, fd);
  if (digits == 0) return std::nullopt;
  args.remove_prefix(digits);
  constexpr std::string_view socket_tag = "<UNIX-STREAM:[";
  if (args.substr(0, socket_tag.size()) != socket_tag) return std::nullopt;
  const std::size_t arrow = args.find("->");
  const std::size_t close = args.find(']');
  // The arrow must lie inside the brackets: a socket without a peer has none, and one found
  // further along belongs to something else.
  if (arrow == std::string_view::npos || close == std::string_view::npos || arrow > close) {
    return std::nullopt;
  }
  if (leading_number(args.substr(arrow + 2), r.peer_inode) == 0) return std::nullopt;
  return r;
}

std::set<std::uint64_t> x_server_inodes(const std::string& display) {
  // Each line: Num RefCount Protocol Flags Type St Inode [Path]. The server's end of each
  // connection carries the path the server listens on, "@/tmp/.X11-unix/X<N>" or without "@".
  const std::string number = display.substr(display.find(':') + 1);
  // ":1.0" gives "/.X11-unix/X1": the screen number is cut off, and matching at the end of the
  // path keeps display 1 apart from display 11.
  const std::string suffix = "/.X11-unix/X" + number.substr(0, number.find('.'));
  std::set<std::uint64_t> inodes;
  std::ifstream in("/proc/net/unix");
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string num, refs, protocol, flags, type, state, path;
    std::uint64_t inode = 0;
    // Sockets without a path, such as the clients' ends, fail at the last field and are skipped.
    if (!(fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path)) continue;
    if (path.size() >= suffix.size() &&
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
      inodes.insert(inode);
    }
  }
  return inodes;
}

// On failure the reason is in why, and seconds and per_pass are not filled in; reads may already
// be.
reads_count count_empty_display_reads(int pid, const std::string& display,
                                      const std::vector<std::string>& env, milliseconds span,
                                      double passes_per_second) {
  reads_count count;
  if (!on_path("strace")) {
    count.why = "strace is not installed";
    return count;
  }
  const std::set<std::uint64_t> server = x_server_inodes(display);
  if (server.empty()) {
    count.why = "no connection to the display in /proc/net/unix";
    return count;
  }
  int raw[2];
  if (::pipe2(raw, O_CLOEXEC) != 0) {
    count.why = "no pipe";
    return count;
  }
  // strace writes its trace to descriptor 3; the read end stays here.
  const int read_end = ::fcntl(raw[0], F_DUPFD_CLOEXEC, 10);
  // Both ends are moved to 10 or above, so neither occupies descriptor 3, which the child needs
  // for the trace.
  const int write_end = ::fcntl(raw[1], F_DUPFD_CLOEXEC, 10);
  ::close(raw[0]);
  ::close(raw[1]);
  if (read_end < 0 || write_end < 0) {
    if (read_end >= 0) ::close(read_end);
    if (write_end >= 0) ::close(write_end);
    count.why = "no pipe";
    return count;
  }
  // The parser relies on these options: -ttt for stamps in seconds, -yy for the inode pair.
  child_process tracer({"strace", "-f", "-ttt", "-yy", "-e", "trace=read,readv,recvmsg,recvfrom",
                        "-e", "status=failed", "-o", "/dev/fd/3", "-p", std::to_string(pid)},
                       env, child_streams::with_fd3(write_end));
  ::close(write_end);

  // strace says on standard error when it has attached.
  const auto attach_deadline = steady::now() + attach_timeout;
  while (tracer.running() && tracer.error_text().find("attached") == std::string::npos &&
         steady::now() < attach_deadline && sleep_for(milliseconds(20))) {
  }
  if (!tracer.running() || tracer.error_text().find("attached") == std::string::npos) {
    count.why = stop_requested() ? "stopped" : "strace did not attach: " + tracer.error_text();
    ::close(read_end);
    return count;
  }

  std::string pending;           // trace text not yet split into lines
  std::vector<double> stamps;    // the times of the empty reads of the display
  auto take_lines = [&] {
    std::size_t start = 0;
    for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
      const auto r = parse_empty_read(std::string_view(pending).substr(start, nl - start));
      if (r && server.count(r->peer_inode) != 0) stamps.push_back(r->seconds);
    }
    // An unfinished last line stays for the next read to complete.
    pending.erase(0, start);
  };
  // Returns false only at end of file or on a real error; a timeout returns true, so the caller's
  // loop can check its deadline again.
  auto read_some = [&](int timeout_ms) {
    pollfd p{read_end, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return true;
    char buffer[8192];
    const ssize_t got = ::read(read_end, buffer, sizeof buffer);
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) return false;  // strace has gone
    pending.append(buffer, static_cast<std::size_t>(got));
    take_lines();
    return true;
  };

  // Counted from here to the end of the span (strace stamps its lines with the wall clock).
  const double from = wall_seconds();
  const auto end = steady::now() + span;
  while (steady::now() < end && !stop_requested() && read_some(50)) {
  }
  const double to = wall_seconds();
  // Taken before the stop, which may itself last past the end of the span.
  const bool ended_early = steady::now() < end && !stop_requested();
  tracer.stop();  // SIGTERM: strace detaches and the program runs on
  const auto drain_end = steady::now() + drain_timeout;
  // Lines already in the pipe are still collected, until end of file or the timeout.
  while (steady::now() < drain_end && read_some(50)) {
  }
  ::close(read_end);
  for (const double t : stamps) count.reads += t >= from && t <= to ? 1 : 0;
  if (stop_requested() || ended_early) {
    count.why = stop_requested() ? "stopped" : "strace ended early: " + tracer.error_text();
    return count;
  }
  count.seconds = to - from;
  // With 300 reads in 5 seconds at 60 passes per second, this is 300 / (5 * 60) = 1.
  count.per_pass = static_cast<double>(count.reads) / (count.seconds * passes_per_second);
  return count;
}

}  // namespace figures
