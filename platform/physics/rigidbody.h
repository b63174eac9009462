#pragma once
// A simulated body: the colliders on its object and below it move together.
// The body's frame is its object's origin (the centre of mass sits there).

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sd {

class PhysicsWorld;

enum class ForceMode {
  Force,           // newtons, acts during the next fixed step only
  Acceleration,    // m/s², acts during the next fixed step only, whatever the mass
  Impulse,         // newton-seconds, changes the velocity at once
  VelocityChange,  // m/s, changes the velocity at once, whatever the mass
};

class Rigidbody : public Component {
 public:
  float mass = 1;             // kg
  float drag = 0;             // 1/s: velocity decays as exp(-drag·t)
  float angular_drag = 0.05f; // 1/s
  float friction = 0.6f;      // sliding friction coefficient, multiplied by the other side's
  bool use_gravity = true;
  bool is_kinematic = false;  // moved only by its transform; pushes others, raises triggers

  Vec3 velocity() const;  // m/s
  void set_velocity(Vec3 v);
  Vec3 angular_velocity() const;  // degrees per second about each world axis
  void set_angular_velocity(Vec3 degrees_per_second);
  void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
  // Torque in N·m (Force), deg/s² (Acceleration), N·m·s (Impulse) or deg/s (VelocityChange).
  void add_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // Switching to kinematic zeroes the velocity; writing the field directly does the same at
  // the next fixed step.
  void set_kinematic(bool kinematic);
  bool is_sleeping() const;
  void wake_up();

  void on_enable() override;
  void on_disable() override;
  ~Rigidbody() override;

 private:
  friend class PhysicsWorld;
  // What waits for the next fixed step, and the body's handle.
  Vec3 pending_force;
  Vec3 pending_torque;  // N·m
  Vec3 stored_velocity;          // kept while the body is not in a physics world
  Vec3 stored_angular_velocity;  // rad/s
  std::uint64_t physics_id = 0;
  PhysicsWorld* physics = nullptr;
};

}  // namespace sd
