// Loading the game's own scenes from the real assets folder, as the game does on every
// scene switch: the scene file, the prefabs and the level layouts it names.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/open_world.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/settings_store.h"

namespace {

void load_again_and_again(benchmark::State& state, const std::string& scene) {
  auto world = sd::open_world(SD_ASSETS_DIR, sd::SettingsStore::in_memory(), 0, false);
  const std::size_t objects = sd::load_scene_file(*world, scene).objects.size();
  std::vector<std::string> errors;
  for (auto _ : state) {
    if (!world->load_scene_now(scene, &errors)) {
      state.SkipWithError((scene + " did not load: " + errors.front()).c_str());
      break;
    }
    benchmark::DoNotOptimize(world->roots().size());
  }
  state.SetLabel(std::to_string(objects) + " objects");
}

void BM_LoadGameplayScene(benchmark::State& state) { load_again_and_again(state, "gameplay"); }
BENCHMARK(BM_LoadGameplayScene)->Unit(benchmark::kMillisecond);

void BM_LoadMenuScene(benchmark::State& state) { load_again_and_again(state, "mainmanu"); }
BENCHMARK(BM_LoadMenuScene)->Unit(benchmark::kMillisecond);

}  // namespace
