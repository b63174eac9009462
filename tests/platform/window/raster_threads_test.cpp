// The real game on two CPUs: llvmpipe's raster threads get one CPU each, unless llvmpipe was
// told to run some other number of threads, which are then left on the whole set.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/window/raster_threads.h"
#include "tests/support/program_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ThreadCpus {
  std::string name;
  std::string cpus;  // Cpus_allowed_list
};

// The raster threads of process `pid` and the CPUs each may use.
std::vector<ThreadCpus> raster_threads_of(pid_t pid) {
  std::vector<ThreadCpus> out;
  std::error_code ec;
  for (const auto& t : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream status(t.path() / "status");
    ThreadCpus tc;
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Name:\t", 0) == 0) tc.name = line.substr(6);
      if (line.rfind("Cpus_allowed_list:\t", 0) == 0) tc.cpus = line.substr(19);
    }
    if (tc.name.rfind("llvmpipe-", 0) == 0) out.push_back(tc);
  }
  return out;
}

struct Started {
  bool drew = false;  // it printed its first frame
  std::vector<ThreadCpus> threads;
};

// Starts the game on CPUs `cpus` with `extra_env`, waits for its first drawn frame, and returns
// its raster threads then.
Started game_threads_on(const std::string& cpus, const std::string& extra_env, const fs::path& dir) {
  std::ofstream(dir / "s.sds") << "frames 2\nget frame\nframes 100000\n";
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string bin = SD_STUNTDRIVE_BIN, data = (dir / "data").string(), script = (dir / "s.sds").string();
  std::vector<std::string> args = {"/usr/bin/env", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
  if (!extra_env.empty()) args.push_back(extra_env);
  for (const std::string& a : {std::string("taskset"), std::string("-c"), cpus, bin, std::string("--data-dir"), data,
                               std::string("--script"), script})
    args.push_back(a);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  Started started;
  if (spawned == 0) {
    // env and taskset exec the game in the same process: its first printed frame means the
    // window, and the raster threads with it, are up.
    FILE* f = fdopen(out[0], "r");
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::string(line).find("\"frame\"") != std::string::npos) {
        started = {true, raster_threads_of(pid)};
        break;
      }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::fclose(f);
  } else {
    close(out[0]);
  }
  return started;
}

TEST(RasterThreads, EachGetsACpuOfItsOwnWhenLlvmpipeRunsOnePerCpu) {
  const std::vector<int> mine = sd::window::cpus_of(0);
  if (mine.size() < 2) GTEST_SKIP() << "this test needs two CPUs";
  const std::string two = std::to_string(mine[0]) + "," + std::to_string(mine[1]);
  // How /proc lists the two of them.
  const std::string listed = std::to_string(mine[0]) + (mine[1] == mine[0] + 1 ? "-" : ",") + std::to_string(mine[1]);
  const fs::path dir = sdtest::fresh_test_dir("sd-raster-");
  struct Case {
    const char* env;
    std::size_t threads;
    bool spread;
  };
  for (const Case& c : {Case{"", 2, true}, Case{"LP_NUM_THREADS=3", 3, false}}) {
    SCOPED_TRACE(c.env);
    const Started started = game_threads_on(two, c.env, dir);
    ASSERT_TRUE(started.drew) << "the game did not draw a frame";
    const std::vector<ThreadCpus>& threads = started.threads;
    if (threads.empty() && c.spread) {
      GTEST_SKIP() << "the GL driver here is not llvmpipe";
    }
    ASSERT_EQ(threads.size(), c.threads);
    std::set<std::string> used;
    for (const ThreadCpus& t : threads) {
      if (c.spread) {
        EXPECT_TRUE(t.cpus == std::to_string(mine[0]) || t.cpus == std::to_string(mine[1])) << t.name << ": " << t.cpus;
      } else {
        EXPECT_EQ(t.cpus, listed) << t.name;
      }
      used.insert(t.cpus);
    }
    if (c.spread) {
      EXPECT_EQ(used.size(), 2u);
    }
  }
  fs::remove_all(dir);
}

}  // namespace
