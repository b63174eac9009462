#pragma once
// Position, rotation and scale of an object, relative to its parent.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace sd {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& game_object() const { return *owner_; }

  Transform* parent() const { return parent_; }
  // Keeps the world pose when keep_world is true, else the local one.
  void set_parent(Transform* parent, bool keep_world = true);
  std::size_t child_count() const { return children_.size(); }
  Transform* child(std::size_t index) const;
  // A descendant by a path of names ("wheels/front_left"), or nullptr.
  Transform* find(std::string_view path) const;
  const std::vector<Transform*>& children() const { return children_; }

  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  // Non-finite values are ignored: nothing NaN ever reaches a pose.
  void set_local_position(Vec3 p);
  void set_local_rotation(Quat q);  // normalised; zero length gives the identity
  void set_local_scale(Vec3 s);
  Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
  void set_local_euler_angles(Vec3 degrees) { set_local_rotation(Quat::euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  void set_position(Vec3 p);
  void set_rotation(Quat q);
  void set_position_and_rotation(Vec3 p, Quat q);
  Vec3 euler_angles() const { return rotation().euler_angles(); }
  void set_euler_angles(Vec3 degrees) { set_rotation(Quat::euler(degrees)); }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  void translate(Vec3 delta, Space space = Space::Self);
  // Euler angles in degrees (z, then x, then y), about the object's own axes or the world's.
  void rotate(Vec3 euler_degrees, Space space = Space::Self);
  void rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void rotate_around(Vec3 point, Vec3 axis, float degrees);
  // Turns forward toward the target with the world's up as up.
  void look_at(Vec3 target, Vec3 world_up = Vec3::up());
  void look_at(const Transform& target, Vec3 world_up = Vec3::up()) { look_at(target.position(), world_up); }

  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;
  Vec3 transform_direction(Vec3 local) const { return rotation() * local; }

  // Grows whenever this transform's or any ancestor's pose is written; lets the physics
  // world tell a teleport from its own writes.
  std::uint64_t world_revision() const;

 private:
  void touch();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 local_position_{};
  Quat local_rotation_{};
  Vec3 local_scale_ = Vec3::one();
  std::uint64_t revision_ = 0;
};

}  // namespace sd
