#pragma once
// The physics of one world: fixed steps of 0.02 s of scaled time, and after each step the
// trigger and collision enter/exit events. Components reach it through
// world().system<PhysicsWorld>().

#include <cstdint>
#include <memory>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace sd {

class Collider;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;  // metres from the origin
};

class PhysicsWorld final : public WorldSystem {
 public:
  static constexpr float kFixedStep = 0.02f;  // seconds of scaled time
  static constexpr int kMaxStepsPerFrame = 100;  // 2 s of scaled time in one frame at most

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  void fixed_phase(float scaled_delta) override;
  void scene_loaded() override;

  Vec3 gravity() const;
  void set_gravity(Vec3 g);  // m/s²
  std::uint64_t steps_taken() const;

  // The nearest solid collider along the ray (triggers skipped unless asked for).
  bool raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit* hit = nullptr,
               bool include_triggers = false);

  // The Bullet side, defined in detail/physics_internal.h for the physics and vehicle code.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend class Collider;   // joins and leaves
  friend class Rigidbody;  // joins and leaves
  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void add_body(Rigidbody& rb);
  void remove_body(Rigidbody& rb);

  std::unique_ptr<Impl> impl_;
};

}  // namespace sd
