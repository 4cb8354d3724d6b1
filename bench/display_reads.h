// Reads of the display connection that return nothing, counted by attaching strace to a running
// program: every such read is a wake-up or a pump that found no input.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace figures {

// One line of `strace -ttt -yy` output, when it is a read (read, readv, recvmsg, recvfrom) of a
// Unix socket that failed with EAGAIN: its time (seconds) and the inode of the socket's peer.
struct empty_read {
  double seconds = 0;
  std::uint64_t peer_inode = 0;
};
std::optional<empty_read> parse_empty_read(std::string_view line);

// The inodes of the server ends of connections to X display `display` (":N"), from /proc/net/unix.
std::set<std::uint64_t> x_server_inodes(const std::string& display);

struct reads_count {
  double per_pass = 0;  // empty reads of the display connection per 60th of a second
  double seconds = 0;   // the span counted
  long long reads = 0;
  std::string why;  // empty when counted
};

// Attaches strace to `pid` (its every thread), counts for `span` the reads of its connections to
// `display` that return nothing, and detaches again. `passes_per_second` turns the count into a
// rate per pass.
reads_count count_empty_display_reads(int pid, const std::string& display,
                                      const std::vector<std::string>& env,
                                      std::chrono::milliseconds span, double passes_per_second);

}  // namespace figures
