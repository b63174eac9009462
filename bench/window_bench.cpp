// The window on the real game: frames a second in level 1 with the HUD (no frame cap), and the
// time from opening the window to the first drawn menu frame. Without a display it draws with
// SDL's offscreen driver. Run on two cores: taskset -c 0,1 build/bench/stuntdrive_bench
// --benchmark_filter=Window

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "game/menu/mainmanu.h"
#include "platform/core/world.h"
#include "platform/scene/open_world.h"
#include "platform/store/settings_store.h"
#include "platform/window/game_window.h"

namespace {

std::unique_ptr<sd::GameWindow> open_window(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  sd::WindowOptions o;
  o.fps_cap = 0;
  sd::GameWindow::Failure why{};
  std::string detail;
  auto w = sd::GameWindow::open(o, why, detail);
  if (!w) state.SkipWithError(("no window: " + detail).c_str());
  return w;
}

std::unique_ptr<sd::World> real_world() {
  return sd::open_world(SD_ASSETS_DIR, sd::SettingsStore::in_memory(), 0, false);
}

double peak_megabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_WindowLevel1Frame(benchmark::State& state) {
  auto window = open_window(state);
  if (!window) return;
  auto world = real_world();
  game::mainmanu::forcar = 1;
  game::mainmanu::formod = 1;
  game::mainmanu::levelno = 1;
  world->load_scene("gameplay");
  window->attach(*world);
  for (int i = 0; i < 30; ++i) window->frame(*world);
  // The chase view with the HUD, as when the intro has handed over.
  if (sd::GameObject* cam = world->find("mode1/start_cam")) cam->set_active(false);
  for (int i = 0; i < 10; ++i) window->frame(*world);
  for (auto _ : state) window->frame(*world);
  state.SetItemsProcessed(state.iterations());
  state.counters["peak_MB"] = peak_megabytes();
  state.SetLabel(std::to_string(window->width()) + "x" + std::to_string(window->height()) + ", items/s = frames/s");
  game::mainmanu::levelno = game::mainmanu::formod = game::mainmanu::forcar = 0;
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
