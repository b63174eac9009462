#pragma once
// A level's colliders as boxes in the world, for the scene checks: what lies inside a zone,
// what stands on or above a road.

#include <optional>
#include <vector>

#include "platform/core/math.h"

namespace sd {
class Collider;
class GameObject;
}  // namespace sd

namespace game::check {

// A box or wedge collider, in its object's space: the centre and half extents there.
struct SolidBox {
  const sd::GameObject* object = nullptr;
  sd::Vec3 center, half;
  bool trigger = false;

  // The point in the box's own space, from its centre (unscaled by the object's scale).
  sd::Vec3 local(sd::Vec3 world) const;
  bool contains(sd::Vec3 world) const;
  // Metres the point is above the top face, when it lies over the top face widened by
  // `margin` metres on each side; nothing when it lies beside it.
  std::optional<float> height_over_top(sd::Vec3 world, float margin = 0) const;
  // The smaller of the two horizontal extents, in metres.
  float narrow_side() const;
};

// The box or wedge colliders on `object` (a sphere gives none).
std::vector<SolidBox> boxes_of(const sd::GameObject& object);

float distance_to_segment(sd::Vec3 p, sd::Vec3 a, sd::Vec3 b);

}  // namespace game::check
