/*
 * Pins llvmpipe's raster threads to separate CPUs. The threads are found by name under
 * /proc/self/task and sorted by index, then matched one to one with the CPUs the calling thread
 * may use. When the counts differ, nothing is moved.
 */
#include "platform/window/raster_threads.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace sd::window {

namespace {

constexpr std::string_view kPrefix = "llvmpipe-";

struct RasterThread {
  int index = 0;  // llvmpipe-INDEX
  int tid = 0;
};

// The process's threads that llvmpipe named as its raster threads, by index.
std::vector<RasterThread> raster_threads() {
  std::vector<RasterThread> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    // A thread can end between the listing and this read; it is then skipped like one with another
    // name.
    if (!std::getline(comm, name) || name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    RasterThread t;
    const std::string tid = entry.path().filename().string();
    const char* index = name.data() + kPrefix.size();
    if (std::from_chars(index, name.data() + name.size(), t.index).ec != std::errc{} ||
        std::from_chars(tid.data(), tid.data() + tid.size(), t.tid).ec != std::errc{})
      continue;
    out.push_back(t);
  }
  std::sort(out.begin(), out.end(), [](const RasterThread& a, const RasterThread& b) { return a.index < b.index; });
  return out;
}

}  // namespace

std::vector<int> cpus_of(int tid) {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> out;
  // On failure the list is empty, which spread_raster_threads takes as a mismatch and places
  // nothing.
  if (sched_getaffinity(tid, sizeof set, &set) != 0) return out;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) out.push_back(cpu);
  return out;
}

int spread_raster_threads(const std::string& renderer) {
  if (renderer.find("llvmpipe") == std::string::npos) return 0;
  const std::vector<int> cpus = cpus_of(0);
  const std::vector<RasterThread> threads = raster_threads();
  // With CPUs 2 and 5 and two threads, thread 0 goes to CPU 2 and thread 1 to CPU 5.
  if (threads.size() < 2 || threads.size() != cpus.size()) return 0;
  int placed = 0;
  for (std::size_t i = 0; i < threads.size(); ++i) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpus[i], &one);
    if (sched_setaffinity(threads[i].tid, sizeof one, &one) == 0) ++placed;
  }
  return placed;
}

}  // namespace sd::window
