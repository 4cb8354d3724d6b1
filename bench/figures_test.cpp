// The figures program's own mechanics: its order statistics, children that never outlive it, the
// traced build's frame stamps, and its exit status when a figure cannot be measured.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/display_reads.h"
#include "bench/stats.h"
#include "bench/window_runs.h"
#include "support/child_process.h"
#include "support/stop_request.h"
#include "support/xvfb.h"

namespace {

using namespace figures;
using namespace x_support;
using namespace std::chrono_literals;

// True while the process exists and has not ended (a zombie has ended).
bool alive(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::ostringstream text;
  text << in.rdbuf();
  const std::string stat = text.str();
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return false;
  const char state = stat[close + 2];
  return state != 'Z' && state != 'X';
}

bool ends_within(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (alive(pid) && std::chrono::steady_clock::now() < deadline) sleep_for(10ms);
  return !alive(pid);
}

// Everything written to fd until every writer has closed it, or the time is up.
std::string read_all(int fd, std::chrono::milliseconds timeout) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

std::vector<std::string> window_env(const xvfb_server& x) {
  return environment_with({"DISPLAY=" + x.display(), "LANG=C.UTF-8"},
                          {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
}

TEST(Quantile, NearestRank) {
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);
  struct row {
    std::vector<double> samples;
    double p;
    double want;
  };
  const row rows[] = {
      {{}, 0.5, 0},        {{7}, 0.99, 7},        {{4, 1, 3, 2}, 0.5, 2}, {{5, 1, 4, 2, 3}, 0.5, 3},
      {hundred, 0.99, 99}, {hundred, 0.991, 100}, {hundred, 0, 1},        {hundred, 1, 100},
  };
  for (const row& r : rows) {
    EXPECT_EQ(quantile(r.samples, r.p), r.want) << r.samples.size() << " samples, p " << r.p;
  }
}

TEST(DisplayReads, OnlyFailedReadsOfAUnixSocketCountWithTheirPeer) {
  struct row {
    const char* line;
    bool counted;
    double seconds;
    std::uint64_t peer;
  };
  const row rows[] = {
      {"6992  1734620000.123456 recvmsg(3<UNIX-STREAM:[137553->137554]>, {msg_namelen=0}, 0) = -1 "
       "EAGAIN (Resource temporarily unavailable)",
       true, 1734620000.123456, 137554},
      {"1734620001.5 readv(4<UNIX-STREAM:[10->11]>, [{iov_base=0x1, iov_len=4096}], 1) = -1 "
       "EAGAIN (Resource temporarily unavailable)",
       true, 1734620001.5, 11},
      {"7 1.25 read(5<UNIX-STREAM:[20->21,\"@/tmp/.X11-unix/X3\"]>, 0x1, 8) = -1 EAGAIN (x)", true,
       1.25, 21},
      // A read that got something, a read of a pipe, a call that is not a read, a line cut in two.
      {"6992  1.0 recvmsg(3<UNIX-STREAM:[137553->137554]>, {msg_namelen=0}, 0) = 32", false, 0, 0},
      {"6992  1.0 read(7<pipe:[555]>, 0x1, 8) = -1 EAGAIN (x)", false, 0, 0},
      {"6992  1.0 ppoll([{fd=3, events=POLLIN}], 1, NULL, NULL, 8) = -1 EAGAIN (x)", false, 0, 0},
      {"6992  1.0 <... recvmsg resumed>{msg_namelen=0}, 0) = -1 EAGAIN (Resource temporarily "
       "unavailable)",
       false, 0, 0},
      {"recvmsg(3<UNIX-STREAM:[1->2]>, {}, 0) = -1 EAGAIN (x)", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const row& r : rows) {
    const std::optional<empty_read> got = parse_empty_read(r.line);
    ASSERT_EQ(got.has_value(), r.counted) << r.line;
    if (!got) continue;
    EXPECT_DOUBLE_EQ(got->seconds, r.seconds) << r.line;
    EXPECT_EQ(got->peer_inode, r.peer) << r.line;
  }
}

TEST(Process, StoppingReapsTheChildAndAnOrphanIsEnded) {
  {
    child_process p({"sleep", "30"}, environment_with({}, {}));
    ASSERT_TRUE(p.started()) << p.error_text();
    const pid_t pid = p.pid();
    EXPECT_TRUE(p.running());
    p.stop();
    EXPECT_FALSE(p.running());
    EXPECT_FALSE(alive(pid));
  }
  // A launcher that dies without stopping its child: the kernel ends the child.
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  const pid_t launcher = ::fork();
  ASSERT_GE(launcher, 0);
  if (launcher == 0) {
    child_process p({"sleep", "30"}, environment_with({}, {}));
    const pid_t pid = p.pid();
    [[maybe_unused]] const ssize_t w = ::write(fds[1], &pid, sizeof pid);
    ::_exit(0);  // no destructor stops it
  }
  ::close(fds[1]);
  pid_t orphan = -1;
  const ssize_t got = ::read(fds[0], &orphan, sizeof orphan);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(launcher, &status, 0);
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof orphan));
  ASSERT_GT(orphan, 0);
  EXPECT_TRUE(ends_within(orphan, 5000ms));
}

TEST(PresentTrace, TheTracedBuildStampsEveryPresentAndThePlainBuildNone) {
  const xvfb_server x;
  ASSERT_TRUE(x.ready()) << x.why();
  const std::vector<std::string> env = window_env(x);

  // An idle program presents the same pixels frame after frame and sends none of them again;
  // each present is stamped all the same, about 60 a second.
  const traced_run r = run_traced(PLURIMETRA_TRACED_PATH, env, 1500ms);
  ASSERT_TRUE(r.why.empty()) << r.why;
  EXPECT_GT(r.startup_ms, 0);
  EXPECT_GE(r.intervals_ms.size(), 45u);
  for (const double ms : r.intervals_ms) EXPECT_GT(ms, 0);

  // The plain build leaves a pipe on descriptor 3 alone.
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  child_process p({PLURIMETRA_PROGRAM_PATH}, env, child_streams::with_fd3(fds[1]));
  ::close(fds[1]);
  ASSERT_TRUE(p.started()) << p.error_text();
  sleep_for(1500ms);
  EXPECT_TRUE(p.running()) << p.error_text();
  pollfd pf{fds[0], POLLIN, 0};
  EXPECT_EQ(::poll(&pf, 1, 0), 0);
  p.stop();
  ::close(fds[0]);
}

TEST(Figures, AFigureThatCannotBeMeasuredGivesStatusOneAndSaysWhy) {
  // Without Xvfb on PATH the window figures cannot be measured; the headless one still is.
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  child_process p({PLURIMETRA_FIGURES_PATH}, environment_with({"PATH=/nonexistent"}, {}),
                  child_streams::stdout_to(fds[1]));
  ::close(fds[1]);
  ASSERT_TRUE(p.started()) << p.error_text();
  const std::string table = read_all(fds[0], 120000ms);
  ::close(fds[0]);
  int status = 0;
  ASSERT_TRUE(p.wait_for(10000ms, status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);

  std::istringstream lines(table);
  std::string line, headless, idle;
  while (std::getline(lines, line)) {
    if (line.rfind("headless pass, drawn, median", 0) == 0) headless = line;
    if (line.rfind("idle CPU", 0) == 0) idle = line;
  }
  EXPECT_TRUE(headless.ends_with(" ok") || headless.ends_with(" MISSED")) << table;
  EXPECT_NE(idle.find("not measured (Xvfb did not start: Xvfb not found)"), std::string::npos)
      << table;
  EXPECT_TRUE(idle.ends_with(" n/a")) << table;
}

}  // namespace
