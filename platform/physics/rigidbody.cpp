/*
 * Gives game code one interface to a body, whether or not it is in a physics world. Velocities are
 * read from and written to the Bullet body when body_for finds one, and otherwise the stored
 * fields. Continuous forces pile up in the pending fields for the next fixed step, while impulses
 * go straight into the velocity. Callers use degrees; Bullet and the stored fields use radians.
 * Enabling registers the body, and disabling or destroying it takes it out.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/detail/physics_internal.h"
#include "platform/scene/registry.h"

namespace sd {

using namespace physics_detail;

namespace {

btRigidBody* body_for(PhysicsWorld* physics, const Rigidbody& rb) {
  BodyRec* b = physics ? physics->impl().body_of(rb) : nullptr;
  return b ? b->body.get() : nullptr;
}

constexpr float kDeg = math::kDegToRad;

// A NaN or infinity handed to Bullet spreads through the whole island: such input is dropped.
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Vec3 Rigidbody::velocity() const {
  const btRigidBody* b = body_for(physics, *this);
  return b ? from_bt(b->getLinearVelocity()) : stored_velocity;
}

void Rigidbody::set_velocity(Vec3 v) {
  if (is_kinematic || !finite(v)) return;
  if (btRigidBody* b = body_for(physics, *this)) {
    b->setLinearVelocity(bt(v));
    // Bullet does not move a sleeping body, so a new velocity would have no effect until something
    // else woke it.
    b->activate(true);
  } else {
    stored_velocity = v;
  }
}

Vec3 Rigidbody::angular_velocity() const {
  const btRigidBody* b = body_for(physics, *this);
  // Both sources are in rad/s, so one conversion serves them both.
  return (b ? from_bt(b->getAngularVelocity()) : stored_angular_velocity) * math::kRadToDeg;
}

void Rigidbody::set_angular_velocity(Vec3 deg) {
  if (is_kinematic || !finite(deg)) return;
  if (btRigidBody* b = body_for(physics, *this)) {
    b->setAngularVelocity(bt(deg * kDeg));
    b->activate(true);
  } else {
    stored_angular_velocity = deg * kDeg;
  }
}

void Rigidbody::add_force(Vec3 force, ForceMode mode) {
  if (is_kinematic || !finite(force)) return;
  // Keeps the division below finite when the mass is zero, negative or NaN.
  const float m = mass > 1e-4f ? mass : 1e-4f;
  switch (mode) {
    case ForceMode::Force: pending_force += force; break;
    // pending_force is in newtons, so the mass is multiplied in: 3 m/s² on 2 kg adds 6 N.
    case ForceMode::Acceleration: pending_force += force * m; break;
    // Going through set_velocity also covers a body outside the world and wakes a sleeping one. 10
    // N·s on 2 kg adds 5 m/s.
    case ForceMode::Impulse: set_velocity(velocity() + force / m); break;
    case ForceMode::VelocityChange: set_velocity(velocity() + force); break;
  }
}

void Rigidbody::add_torque(Vec3 torque, ForceMode mode) {
  if (is_kinematic || !finite(torque)) return;
  btRigidBody* b = body_for(physics, *this);
  // Acceleration and Impulse need the inertia of the Bullet body and do nothing without one; the
  // other two modes work either way.
  switch (mode) {
    case ForceMode::Force: pending_torque += torque; break;
    case ForceMode::Acceleration:
      if (b) {
        // Torque = I·α with the world inertia.
        const btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
        pending_torque += from_bt(inertia * bt(torque * kDeg));
      }
      break;
    case ForceMode::Impulse:
      if (b) {
        b->applyTorqueImpulse(bt(torque));
        b->activate(true);
      }
      break;
    case ForceMode::VelocityChange: set_angular_velocity(angular_velocity() + torque); break;
  }
}

void Rigidbody::set_kinematic(bool kinematic) {
  is_kinematic = kinematic;
  if (!physics || !physics_id) {
    // Cleared directly, because set_velocity returns early once is_kinematic is true.
    if (kinematic) stored_velocity = stored_angular_velocity = Vec3::zero();
    return;
  }
  PhysicsWorld::Impl& im = physics->impl();
  // Asking for the mode the record already has causes no structural work.
  if (BodyRec* b = im.body_of(*this); b && b->kinematic != kinematic) {
    b->shape_dirty = true;
    im.structure_dirty = true;
    im.sync_structure();
  }
}

bool Rigidbody::is_sleeping() const {
  const btRigidBody* b = body_for(physics, *this);
  // A body that is not in a physics world counts as awake.
  return b && !b->isActive();
}

void Rigidbody::wake_up() {
  if (btRigidBody* b = body_for(physics, *this)) b->activate(true);
}

void Rigidbody::on_enable() {
  // The world may have no physics system; velocities then stay in the stored fields.
  physics = world().system<PhysicsWorld>();
  if (physics) physics->add_body(*this);
}

void Rigidbody::on_disable() {
  if (physics && physics_id) physics->remove_body(*this);
}

Rigidbody::~Rigidbody() {
  // Covers a component destroyed while it still has a handle.
  if (physics && physics_id) physics->remove_body(*this);
}

}  // namespace sd

using sd::Rigidbody;

SD_COMPONENT(Rigidbody) {
  f.field("mass", &Rigidbody::mass);
  f.field("drag", &Rigidbody::drag);
  f.field("angular_drag", &Rigidbody::angular_drag);
  f.field("use_gravity", &Rigidbody::use_gravity);
  f.field("is_kinematic", &Rigidbody::is_kinematic);
  f.field("friction", &Rigidbody::friction);
  // Computed from the getter on each read, so the value follows the live body.
  f.computed("velocity", [](const Rigidbody& rb) { return sd::FieldTraits<sd::Vec3>::get(rb.velocity()); });
  f.computed("speed", [](const Rigidbody& rb) { return sd::Value(rb.velocity().length()); });
}
