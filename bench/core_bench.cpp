// The frame loop with many idle components, and loading a large scene file.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/settings_store.h"

namespace {

// update() does nothing on purpose: the frame benchmark then times the loop's own cost of visiting
// components, not work done in them.
class Idle : public sd::Component {
 public:
  void update() override {}
  sd::GameObject* next = nullptr;
  float speed = 0;
};

// The scene text written by generated_scene uses these names as they stand, so renaming the type
// or a field here means changing that text too.
SD_COMPONENT(Idle) {
  f.field("next", &Idle::next);
  f.field("speed", &Idle::speed);
}

sd::WorldParts quiet() {
  sd::WorldParts p;
  p.prefs = sd::SettingsStore::in_memory();
  p.echo_console = false;
  return p;
}

void BM_FrameWithIdleComponents(benchmark::State& state) {
  sd::World world(quiet());
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.create_object("o" + std::to_string(i)).add_component<Idle>();
  world.step(1.0f / 60);  // starts them all
  for (auto _ : state) world.step(1.0f / 60);
  state.SetLabel(std::to_string(n) + " components");
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 5,000 objects in 100 groups of 50; each has a component that refers to its neighbour.
std::string generated_scene(int objects) {
  std::string s = R"({"objects": [)";
  const int per_group = 50;
  // Rounds the group count up: 5000 objects give 100 groups, while 120 would give three, the last
  // with 20.
  for (int g = 0; g * per_group < objects; ++g) {
    if (g) s += ",";
    s += R"({"name": "g)" + std::to_string(g) + R"(", "children": [)";
    for (int i = 0; i < per_group && g * per_group + i < objects; ++i) {
      if (i) s += ",";
      // The last object wraps round to the first: 49 gives (49 + 1) % 50 = 0. Pass a multiple of
      // 50, since a shorter last group would name a neighbour that does not exist.
      const int next = (i + 1) % per_group;
      s += R"({"name": "o)" + std::to_string(i) + R"(", "tag": "coin", "position": [)" + std::to_string(i) +
           R"(, 0, 1], "rotation": [0, 90, 0], "components": [{"type": "Idle", "speed": 2.5, "next": "g)" +
           std::to_string(g) + "/o" + std::to_string(next) + R"("}]})";
    }
    s += "]}";
  }
  return s + "]}";
}

void BM_LoadGeneratedScene(benchmark::State& state) {
  const std::string text = generated_scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto world = std::make_unique<sd::World>(quiet());
    world->set_scene_list({"big"});
    // The text comes from memory, so no file reading is timed. The lambda holds it by reference,
    // which works because text outlives each world.
    world->set_scene_source([&](sd::World& w, const std::string&) { return sd::build_scene_text(w, "big.json", text); });
    if (!world->load_scene_now("big")) state.SkipWithError("the generated scene did not load");
    benchmark::DoNotOptimize(world->roots().size());
    state.PauseTiming();  // tearing the world down is not loading
    // Destroyed by hand while the clock is stopped; left to the end of the loop body, it would be
    // timed.
    world.reset();
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(state.range(0)) + " objects, " + std::to_string(text.size() / 1024) + " KiB");
}
BENCHMARK(BM_LoadGeneratedScene)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
