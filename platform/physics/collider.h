#pragma once
// Colliders: box, sphere and wedge (ramp) shapes on an object. Colliders on an object with a
// Rigidbody, or below one, form that body's compound shape; the others are static.
// A trigger collider reports overlaps and never pushes anything.

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sd {

class PhysicsWorld;
class Rigidbody;

// What a collider is made of, in its object's local units (scaled by the object's scale).
struct ShapeDesc {
  enum class Kind { Box, Sphere, Wedge };
  Kind kind = Kind::Box;
  Vec3 center;
  Vec3 size = Vec3::one();  // box and wedge: full extents; sphere: radius in x
  bool operator==(const ShapeDesc&) const = default;
};

class Collider : public Component {
 public:
  Vec3 center;             // metres, in the object's local space
  bool is_trigger = false;

  virtual ShapeDesc shape() const = 0;

  bool compare_tag(std::string_view tag) const;
  // The live rigid body this collider belongs to (on its object or above), or nullptr.
  Rigidbody* attached_rigidbody() const;

  void on_enable() override;
  void on_disable() override;
  ~Collider() override;

 private:
  friend class PhysicsWorld;
  std::uint64_t physics_id = 0;
  PhysicsWorld* physics = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size = Vec3::one();  // metres, full extents
  ShapeDesc shape() const override { return {ShapeDesc::Kind::Box, center, size}; }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // metres
  ShapeDesc shape() const override { return {ShapeDesc::Kind::Sphere, center, {radius, radius, radius}}; }
};

// A ramp inside the box `size` around `center`: flat bottom, rising from the -z edge at
// ground level to the full height at the +z edge.
class WedgeCollider : public Collider {
 public:
  Vec3 size = Vec3::one();  // metres: width (x), height (y), length (z)
  ShapeDesc shape() const override { return {ShapeDesc::Kind::Wedge, center, size}; }
};

// What on_collision_enter / on_collision_exit receive: the other side of the contact.
class Collision {
 public:
  Collision(Collider& other, Rigidbody* other_body, Vec3 relative_velocity, Vec3 point, Vec3 normal,
            bool has_contact)
      : other_(&other),
        other_body_(other_body),
        relative_velocity_(relative_velocity),
        point_(point),
        normal_(normal),
        has_contact_(has_contact) {}

  Collider& collider() const { return *other_; }
  GameObject& game_object() const { return other_->game_object(); }
  Transform& transform() const { return other_->transform(); }
  bool compare_tag(std::string_view tag) const { return other_->compare_tag(tag); }
  Rigidbody* rigidbody() const { return other_body_; }
  // The other body's velocity minus this one's just before the step that made the contact.
  Vec3 relative_velocity() const { return relative_velocity_; }
  // A contact point and the normal pointing from the other object toward this one; only on
  // enter (has_contact() is false on exit).
  Vec3 contact_point() const { return point_; }
  Vec3 normal() const { return normal_; }
  bool has_contact() const { return has_contact_; }

 private:
  Collider* other_;
  Rigidbody* other_body_;
  Vec3 relative_velocity_;
  Vec3 point_;
  Vec3 normal_;
  bool has_contact_;
};

}  // namespace sd
