// A whole race played headless by the bot: the menu, the intro and countdown, the drive to the
// finish line and the panel. Reported as game seconds played per CPU second (goal: 30 or more).

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "app/autoplay/race_bot.h"
#include "platform/core/world.h"
#include "platform/scene/open_world.h"
#include "platform/store/settings_store.h"

namespace {

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_WholeBotRace(benchmark::State& state) {
  double game = 0, cpu = 0;
  int position = 0;
  for (auto _ : state) {
    const double c0 = cpu_seconds();
    auto opened = sd::open_world(SD_ASSETS_DIR, sd::SettingsStore::in_memory(), 0, false);
    sd::World& world = *opened;
    world.load_scene(world.scene_list().front());
    app::autoplay::RaceRequest r;
    r.map = "desert";
    const app::autoplay::RaceResult result = app::autoplay::play_race(world, r, 1.0f / 60);
    cpu += cpu_seconds() - c0;
    if (!result.finished) state.SkipWithError(result.failure.c_str());
    game += result.game_time;
    position = result.position;
  }
  state.counters["game_s_per_cpu_s"] = cpu > 0 ? game / cpu : 0;
  state.counters["game_s"] = game / static_cast<double>(state.iterations());
  state.SetLabel("desert, car 1, finished " + std::to_string(position));
}
BENCHMARK(BM_WholeBotRace)->Unit(benchmark::kMillisecond);

}  // namespace
