// The window on the real game: frames a second in level 1 with the HUD (no frame cap), and the
// time from opening the window to the first drawn menu frame. Without a display it draws with
// SDL's offscreen driver. Run on two cores: taskset -c 0,1 build/bench/stuntdrive_bench
// --benchmark_filter=Window

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "bench/window_setup.h"

namespace {

using benchwindow::Level1View;
using benchwindow::open_window;
using benchwindow::real_world;

double peak_megabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_WindowLevel1Frame(benchmark::State& state) {
  const Level1View view(state);
  if (!view.world) return;
  sd::GameWindow& window = *view.window;
  for (int i = 0; i < 10; ++i) window.frame(*view.world);
  for (auto _ : state) window.frame(*view.world);
  state.SetItemsProcessed(state.iterations());
  state.counters["peak_MB"] = peak_megabytes();
  state.SetLabel(std::to_string(window.width()) + "x" + std::to_string(window.height()) + ", items/s = frames/s");
}
BENCHMARK(BM_WindowLevel1Frame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_WindowLaunchToFirstMenuFrame(benchmark::State& state) {
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto window = open_window(state);
    if (!window) return;
    auto world = real_world();
    world->load_scene(world->scene_list().front());
    window->attach(*world);
    window->frame(*world);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["peak_MB"] = peak_megabytes();
}
BENCHMARK(BM_WindowLaunchToFirstMenuFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
