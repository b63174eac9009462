// What the police lights cost the window: level 1's chase view with a police car parked in
// sight, its sirens off (intensity 0), on but out of reach of everything (far above the track),
// or on. A light that is off or reaches no mesh must cost nothing against the view without
// one. Run on two cores: taskset -c 0,1 build/bench/stuntdrive_bench --benchmark_filter=Lights

#include <benchmark/benchmark.h>

#include <string>

#include "bench/window_setup.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"

namespace {

enum Sirens { kNone, kOff, kOutOfReach, kOn };

void BM_LightsPoliceCarInView(benchmark::State& state) {
  const benchwindow::Level1View view(state);
  if (!view.world) return;
  sd::GameWindow& window = *view.window;
  sd::World* world = view.world.get();

  const auto sirens = static_cast<Sirens>(state.range(0));
  if (sirens != kNone) {
    sd::GameObject* car = world->find("police/policecar1");
    // Parked: no push, no flashing; the lights hold what is set below.
    for (const auto& c : car->components())
      if (!dynamic_cast<sd::Rigidbody*>(c.get())) c->set_enabled(false);
    car->get_component<sd::Rigidbody>()->is_kinematic = true;
    car->transform().set_position(sirens == kOutOfReach ? sd::Vec3{0, 400, 60} : sd::Vec3{2.5f, 0.1f, 14});
    car->set_active(true);
    // As in a frame of flashing: one colour lit, the other dark.
    for (const char* lamp : {"siren_red", "siren_blue"})
      if (sd::GameObject* l = world->find(std::string("police/policecar1/") + lamp)) {
        l->get_component<sd::Light>()->intensity = sirens == kOff || lamp[6] == 'b' ? 0 : 1;
        if (auto* glass = l->get_component<sd::MeshRenderer>(); glass && sirens == kOutOfReach) glass->set_enabled(false);
      }
  }
  for (int i = 0; i < 10; ++i) window.frame(*world);
  for (auto _ : state) window.frame(*world);
  state.SetItemsProcessed(state.iterations());
  const char* names[] = {"no police car", "sirens at 0", "sirens on, out of reach", "sirens on"};
  state.SetLabel(std::string(names[sirens]) + ", items/s = frames/s");
}
BENCHMARK(BM_LightsPoliceCarInView)
    ->Arg(kNone)->Arg(kOff)->Arg(kOutOfReach)->Arg(kOn)
    ->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
