// One world — 300 static boxes, 50 triggers, 30 crates, 5 cars driving in circles — stepped
// through the engine (components, transforms, event delivery) and as plain Bullet calls.
// The side-by-side case reports both per step and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/raw_bullet_scene.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/settings_store.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/pedal_button.h"
#include "platform/vehicle/wheel_collider.h"

namespace {

// At 0.02 s a step this is 3 s of game time. Both scenes warm up by the same count, or their cars
// could not be compared afterwards.
constexpr int kWarmUpSteps = 150;  // crates settle, cars get going

sd::RawSceneDesc layout() {
  sd::RawSceneDesc d;
  // 15 by 20 tiles of 10 m make a floor from -75 to 75 in x and -100 to 100 in z. Centred at -0.5
  // and 1 m thick, they have their top at y = 0.
  for (int x = 0; x < 15; ++x)
    for (int z = 0; z < 20; ++z)
      d.statics.push_back({{-70.0f + 10 * x, -0.5f, -95.0f + 10 * z}, {10, 1, 10}});
  // Ten to a row: number 23 has column 3 and row 2, so it stands at x = -60 + 36 = -24, z = -80 +
  // 70 = -10.
  for (int i = 0; i < 50; ++i) d.triggers.push_back({{-60.0f + 12 * (i % 10), 1, -80.0f + 35 * (i / 10)}, {1, 1, 1}});
  for (int i = 0; i < 30; ++i) d.crates.push_back({{-55.0f + 11 * (i % 10), 0.5f, -60.0f + 45 * (i / 10)}, {1, 1, 1}});
  // BM_PhysicsSideBySide compares five cars by index, so its loop has to change with this list.
  d.cars = {{-40, 0.4f, -40}, {40, 0.4f, -40}, {0, 0.4f, 0}, {-40, 0.4f, 40}, {40, 0.4f, 40}};
  return d;
}

// The same world as components.
class EngineScene {
 public:
  explicit EngineScene(const sd::RawSceneDesc& d) : world_(options()) {
    sd::GameObject& ground = world_.create_object("ground");
    // No Rigidbody is added to these boxes, unlike the crates below; that is what makes them the
    // static part of the world.
    for (const auto& b : d.statics) box(ground, b).is_trigger = false;
    sd::GameObject& coins = world_.create_object("coins");
    for (const auto& b : d.triggers) box(coins, b).is_trigger = true;
    sd::GameObject& crates = world_.create_object("crates");
    for (const auto& b : d.crates) {
      sd::GameObject& o = box(crates, b).game_object();
      o.add_component<sd::Rigidbody>().mass = d.crate_mass;
    }
    int n = 0;
    for (sd::Vec3 at : d.cars) car("car" + std::to_string(n++), at, d);
    for (int i = 0; i < kWarmUpSteps; ++i) step();
  }

  // The frame is exactly as long as one physics step, to pair with a single step of the raw scene.
  void step() { world_.step(sd::PhysicsWorld::kFixedStep); }
  // The physics phase alone: steps, bodies written back, events delivered; no frame loop.
  void step_physics() { world_.system<sd::PhysicsWorld>()->fixed_phase(sd::PhysicsWorld::kFixedStep); }
  sd::World& world() { return world_; }
  sd::Vec3 car_position(int i) const { return cars_[static_cast<std::size_t>(i)]->position(); }

 private:
  // Static because it runs while world_ is still being constructed, so it must not touch any
  // member.
  static sd::WorldParts options() {
    sd::WorldParts p;
    p.prefs = sd::SettingsStore::in_memory();
    p.echo_console = false;
    return p;
  }

  // Returns the collider so that the caller can finish the box: mark it as a trigger, or reach its
  // object to add a Rigidbody.
  sd::BoxCollider& box(sd::GameObject& parent, const sd::RawBox& b) {
    sd::GameObject& o = world_.create_object("box", &parent);
    o.transform().set_position(b.position);
    auto& c = o.add_component<sd::BoxCollider>();
    c.size = b.size;
    return c;
  }

  void car(const std::string& name, sd::Vec3 at, const sd::RawSceneDesc& d) {
    sd::GameObject& o = world_.create_object(name);
    o.transform().set_position(at);
    cars_.push_back(&o.transform());
    o.add_component<sd::Rigidbody>().mass = 1200;
    // RawBulletScene sets the same drag as a Bullet damping of 1 - exp(-0.3); change both
    // together.
    o.get_component<sd::Rigidbody>()->angular_drag = 0.3f;
    auto& chassis = o.add_component<sd::BoxCollider>();
    chassis.center = {0, 0.45f, 0};
    chassis.size = {1.8f, 0.6f, 4.2f};
    auto& c = o.add_component<sd::CarController>();
    // The raw cars' tuning: a fixed steer angle at once, the same speed limit, no drag.
    c.engine_force = d.car_engine_force;
    // With both limits equal, the steering angle does not depend on speed, as in the raw cars,
    // which set theirs once.
    c.max_steer_angle = c.high_speed_steer_angle = d.car_steer_angle;
    c.max_speed = d.car_max_speed;
    c.steer_speed = 1e6f;
    c.air_drag = 0;
    c.rolling_resistance = 0;
    // Rear left, rear right, front left, front right: the cars face +z, so negative z is the rear.
    // The assignments to c below rely on this order.
    const sd::Vec3 mounts[4] = {{-0.8f, 0.3f, -1.35f}, {0.8f, 0.3f, -1.35f}, {-0.8f, 0.3f, 1.35f}, {0.8f, 0.3f, 1.35f}};
    sd::WheelCollider* wheels[4];
    for (int i = 0; i < 4; ++i) {
      sd::GameObject& w = world_.create_object("wheel", &o);
      w.transform().set_local_position(mounts[i]);
      // The wheels keep WheelCollider's defaults, whereas the raw scene spells out its wheel
      // numbers; a change to those defaults has to be repeated there or the cars drift apart.
      wheels[i] = &w.add_component<sd::WheelCollider>();
    }
    c.rear_left = wheels[0], c.rear_right = wheels[1], c.front_left = wheels[2], c.front_right = wheels[3];
    sd::PedalButton** pedals[] = {&c.gas, &c.brake, &c.left, &c.right, &c.handbrake};
    // All five pedals get an object, also the three that stay unpressed, so the controller has no
    // null pedal.
    for (sd::PedalButton** p : pedals) *p = &world_.create_object("pedal", &o).add_component<sd::PedalButton>();
    // Gas and right are set once and never released, which keeps the car circling without any
    // input.
    c.gas->pressing = true;
    c.right->pressing = true;
  }

  sd::World world_;
  // Borrowed from objects that world_ owns; valid as long as those objects exist.
  std::vector<const sd::Transform*> cars_;
};

class RawScene {
 public:
  // The comma expression writes the flag into this constructor's own copy of d before scene_ is
  // built from it. The inner parentheses make it one argument instead of two.
  explicit RawScene(sd::RawSceneDesc d, bool exact_rays) : scene_((d.exact_wheel_rays = exact_rays, d)) {
    for (int i = 0; i < kWarmUpSteps; ++i) scene_.step();
  }
  void step() { scene_.step(); }
  sd::Vec3 car_position(int i) const { return scene_.car_position(i); }

 private:
  sd::RawBulletScene scene_;
};

void BM_PhysicsEngine(benchmark::State& state) {
  // Building and warming up happen here, before the loop, and so are not timed.
  EngineScene scene(layout());
  for (auto _ : state) scene.step();
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhysicsEngine)->Unit(benchmark::kMicrosecond);

void BM_PhysicsRawBullet(benchmark::State& state) {
  RawScene scene(layout(), state.range(0) != 0);
  for (auto _ : state) scene.step();
  state.SetLabel(state.range(0) ? "exact wheel rays" : "btDefaultVehicleRaycaster");
}
BENCHMARK(BM_PhysicsRawBullet)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Both worlds stepped alternately in one loop: engine/raw is the figure to watch (goal <= 1.3).
// Arg 0: a whole engine frame (physics plus the frame loop over every component);
// arg 1: the engine's physics phase only.
void BM_PhysicsSideBySide(benchmark::State& state) {
  const bool physics_only = state.range(0) != 0;
  EngineScene engine(layout());
  RawScene raw(layout(), true);
  using Clock = std::chrono::steady_clock;
  Clock::duration engine_time{}, raw_time{};
  // Stepping the worlds in turn exposes both to the same disturbances of the machine. The
  // benchmark's own time covers the two together, so read the counters instead.
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (physics_only)
      engine.step_physics();
    else
      engine.step();
    // Ends the engine's share and starts Bullet's, so no time falls between the two.
    const auto t1 = Clock::now();
    raw.step();
    const auto t2 = Clock::now();
    engine_time += t1 - t0;
    raw_time += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  const double e = std::chrono::duration<double, std::micro>(engine_time).count() / n;
  const double r = std::chrono::duration<double, std::micro>(raw_time).count() / n;
  state.counters["engine_us"] = e;
  state.counters["raw_us"] = r;
  // Both are means per step: 120 us against 100 us gives 1.2, within the goal.
  state.counters["ratio"] = e / r;
  // How far the two worlds' cars drifted apart: near 0 when they really are the same world.
  float gap = 0;
  // Keeps the largest distance, not the mean, so that one stray car is enough to show.
  for (int i = 0; i < 5; ++i) gap = std::max(gap, (engine.car_position(i) - raw.car_position(i)).length());
  state.counters["car_gap_m"] = gap;
  state.SetLabel(physics_only ? "physics phase" : "whole frame");
}
BENCHMARK(BM_PhysicsSideBySide)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
