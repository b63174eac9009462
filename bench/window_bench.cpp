// The window on the real game, each run its own stuntdrive process as a player starts it (no frame
// cap): level 1, level 15, level 30 and a race, each a fixed number of frames driven by the
// recorded pedals of bench/drives/*.sds, report frames a second, milliseconds a frame and the
// process's peak memory; and the time from starting the process to its first drawn menu frame.
// Without a display it draws with SDL's offscreen driver; set DISPLAY for an X server (Xvfb).
// Run on two cores: taskset -c 0,1 build/bench/stuntdrive_bench --benchmark_filter=Window

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
  bool ok = false;
  std::string error;
  std::vector<std::pair<Clock::time_point, std::string>> lines;  // what it printed, when
  Clock::time_point started;
  double peak_mb = 0;
};

// Runs stuntdrive with `script` in a fresh data folder and reads what it prints as it prints it.
Run run_game(const std::string& script) {
  Run r;
  const fs::path data = fs::temp_directory_path() / ("sd-window-bench-" + std::to_string(::getpid()));
  fs::remove_all(data);
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  int out[2];
  if (pipe(out) != 0) {
    r.error = "no pipe";
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string bin = SD_STUNTDRIVE_BIN, data_dir = data.string();
  std::vector<std::string> args = {bin, "--fps-cap", "0", "--data-dir", data_dir, "--script", script};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  r.started = Clock::now();
  const int spawned = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    r.error = "cannot start " + bin;
    return r;
  }
  FILE* in = fdopen(out[0], "r");
  char buf[4096];
  while (std::fgets(buf, sizeof buf, in)) r.lines.emplace_back(Clock::now(), buf);
  std::fclose(in);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  fs::remove_all(data);
  r.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!r.ok) r.error = script + ": stuntdrive ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return r;
}

long frame_of(const std::string& line) {
  const auto at = line.find("\"value\":");
  return at == std::string::npos ? -1 : std::atol(line.c_str() + at + 8);
}

// One drive: the frames between the script's two `get frame` lines, timed as they were printed.
void BM_WindowDrive(benchmark::State& state, const char* drive) {
  const std::string script = std::string(SD_BENCH_DIR) + "/drives/" + drive + ".sds";
  double frames = 0, seconds = 0, peak = 0;
  for (auto _ : state) {
    const Run r = run_game(script);
    if (!r.ok || r.lines.size() < 2) {
      state.SkipWithError((r.error.empty() ? script + ": no frame marks" : r.error).c_str());
      return;
    }
    const auto& [t0, first] = r.lines[r.lines.size() - 2];
    const auto& [t1, last] = r.lines.back();
    const double s = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(s);
    frames += static_cast<double>(frame_of(last) - frame_of(first));
    seconds += s;
    peak = std::max(peak, r.peak_mb);
  }
  state.counters["frames_per_s"] = frames / seconds;
  state.counters["ms_per_frame"] = 1000 * seconds / frames;
  state.counters["peak_MB"] = peak;
  state.SetLabel(std::getenv("DISPLAY") ? "X server" : "offscreen driver");
}
BENCHMARK_CAPTURE(BM_WindowDrive, level1, "level1")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowDrive, level15, "level15")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowDrive, level30, "level30")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowDrive, race, "race")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// From starting the process to the line it prints once its first menu frame is drawn.
void BM_WindowLaunchToFirstMenuFrame(benchmark::State& state) {
  const fs::path script = fs::temp_directory_path() / ("sd-window-bench-launch-" + std::to_string(::getpid()) + ".sds");
  std::ofstream(script) << "frames 1\nget frame\n";
  double peak = 0;
  for (auto _ : state) {
    const Run r = run_game(script.string());
    if (!r.ok || r.lines.empty()) {
      state.SkipWithError(r.error.c_str());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(r.lines.front().first - r.started).count());
    peak = std::max(peak, r.peak_mb);
  }
  fs::remove(script);
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_WindowLaunchToFirstMenuFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
