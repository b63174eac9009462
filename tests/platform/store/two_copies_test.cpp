// Two copies of the real program on one data folder: the second refuses to start while the
// first runs, and starts once the first is gone, however it went.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/tied_child.h"

namespace {

// Starts the program on `script` and returns once its output holds `line`; -1 when it ended
// before that.
pid_t start_until(const std::string& data, const std::string& script, const std::string& line) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  const pid_t pid = sdtest::fork_tied_child(120);
  if (pid < 0) return -1;
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    ::execl(SD_STUNTDRIVE_BIN, SD_STUNTDRIVE_BIN, "--headless", "--data-dir", data.c_str(), "--script", script.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(121);
  }
  ::close(out[1]);
  std::string seen;
  char buf[256];
  ssize_t n;
  while (seen.find(line) == std::string::npos && (n = ::read(out[0], buf, sizeof buf)) > 0)
    seen.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  if (seen.find(line) != std::string::npos) return pid;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

TEST(TwoCopies, TheSecondOnTheSameDataFolderRefusesToStartInOneLine) {
  const auto dir = sdtest::fresh_test_dir("sd-copies-");
  const std::string data = (dir / "data").string();
  const std::string first = (dir / "first.sds").string(), second = (dir / "second.sds").string();
  // The first copy saves, says so, and keeps running until it is killed.
  std::ofstream(first) << "pref set coins 500\nget prefs.coins\nframes 100000000\n";
  std::ofstream(second) << "get prefs.coins\n";
  const std::string run_second = std::string(SD_STUNTDRIVE_BIN) + " --headless --data-dir " + data + " --script " + second;

  const pid_t pid = start_until(data, first, "\"value\":500");
  ASSERT_GT(pid, 0) << "the first copy did not start";
  const sdtest::Outcome refused = sdtest::run_captured(run_second, dir);
  ::kill(pid, SIGKILL);
  ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);

  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  EXPECT_NE(refused.err.find("another copy"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find(data), std::string::npos) << refused.err;

  const sdtest::Outcome later = sdtest::run_captured(run_second, dir);
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_NE(later.out.find("{\"get\":\"prefs.coins\",\"value\":500}"), std::string::npos) << later.out;
  std::filesystem::remove_all(dir);
}

}  // namespace
