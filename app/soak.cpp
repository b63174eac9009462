/*
 * Plays level 1 in cycles until the wall-clock time is up, taking turns between a drive to the
 * finish and one into the oil, and prints memory use between cycles. Both scripts are parsed once
 * and run in one world by one runner, so memory kept from cycle to cycle shows as growth. Each
 * script ends in the menu, which is where the next one starts.
 */
#include "app/soak.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/menu_to_level_script.h"
#include "app/startup.h"
#include "platform/core/world.h"
#include "platform/script/runner.h"

namespace app {

namespace {

// Leaves the gas held down, so whichever ending is joined to it has to let go.
const std::string kReachLevel1 = menu_to_level_script(1) +
                                 "call start.skip\n"
                                 "pedal gas on\n";

constexpr const char* kToTheFinish =
    "until gameplay.brk.pressing == true max 60\n"
    "pedal gas off\n"
    "until gameplay.cmplt_panel.visible == true max 10\n";

// A nudge to the left near the end of the road puts the car in the oil lane.
constexpr const char* kIntoTheOil =
    "until gameplay.coin_coint >= 180 max 30\n"
    "pedal left on\n"
    "wait 0.25\n"
    "pedal left off\n"
    "pedal right on\n"
    "wait 0.1\n"
    "pedal right off\n"
    "until gameplay.fail_panel.visible == true max 10\n"
    "pedal gas off\n";

constexpr const char* kBackToTheMenu =
    "call gameplay.home\n"
    "until scene == \"mainmanu\" max 5\n";

constexpr double kLongestSoak = 1e7;
constexpr double kReportEvery = 10.0;  // seconds of wall time between memory lines

// The second number in statm is the resident size in pages; with 4096-byte pages, 1000 of them
// give 4000 kB. Returns -1 when the file cannot be read.
long resident_kb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return -1;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A temporary data folder that goes away with the run.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "stuntdrive-soak-XXXXXX").string();
    // mkdtemp fills in the X's in place. `path` is set only on success, so an empty one means
    // failure, and the destructor then removes nothing.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

struct Tally {
  long finished = 0;
  long failed = 0;
};

void report(double elapsed, const Tally& t, bool last) {
  char line[256];
  std::snprintf(line, sizeof line,
                "{\"soak\": {\"seconds\": %.1f, \"cycles\": %ld, \"finished\": %ld, \"failed\": %ld, "
                "\"rss_kb\": %ld, \"final\": %s}}",
                elapsed, t.finished + t.failed, t.finished, t.failed, resident_kb(), last ? "true" : "false");
  print_line(line);
}

}  // namespace

int run_soak(const Options& given) {
  Options opt = given;
  // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
  if (!(opt.soak_seconds > 0 && opt.soak_seconds <= kLongestSoak)) {
    std::fprintf(stderr, "stuntdrive: --soak %g: expected seconds above 0, at most %g\n", opt.soak_seconds, kLongestSoak);
    return 2;
  }
  // Declared before the world and so destroyed after it: the folder outlasts the world that saves
  // into it.
  ScratchDir scratch;
  if (opt.data_dir.empty()) {
    if (scratch.path.empty()) {
      std::fprintf(stderr, "stuntdrive: --soak: cannot make a temporary data folder\n");
      return 2;
    }
    opt.data_dir = scratch.path;
  }

  sd::Script cycles[2];  // the finish, the oil
  std::string error;
  if (!sd::parse_script(kReachLevel1 + kToTheFinish + kBackToTheMenu, "soak finish", cycles[0], error) ||
      !sd::parse_script(kReachLevel1 + kIntoTheOil + kBackToTheMenu, "soak fail", cycles[1], error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }

  auto world = make_world(opt);
  if (!world) return 2;
  sd::ScriptHost host = headless_host(*world, static_cast<float>(opt.dt));
  host.print = [](const std::string&) {};  // only the memory lines are the soak's output
  sd::ScriptRunner runner(*world, host);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  Tally tally;
  double next_report = kReportEvery;
  report(0, tally, false);
  while (elapsed() < opt.soak_seconds) {
    // An even number of completed cycles picks the finish and an odd one the oil, so the first
    // cycle drives to the finish.
    const bool finish = (tally.finished + tally.failed) % 2 == 0;
    const sd::ScriptStatus status = runner.run(cycles[finish ? 0 : 1]);
    // A cycle that goes wrong ends the soak, but a last memory line is still printed, and the
    // script's status becomes the exit status.
    if (status != sd::ScriptStatus::Done) {
      report(elapsed(), tally, true);
      return static_cast<int>(status);
    }
    ++(finish ? tally.finished : tally.failed);
    // The clock is read only between cycles, so a line waits for the running cycle to end, and the
    // soak can overrun its time by part of a cycle.
    if (elapsed() >= next_report) {
      report(elapsed(), tally, false);
      next_report += kReportEvery;
    }
  }
  report(elapsed(), tally, true);
  return 0;
}

}  // namespace app
