/*
 * Measures points against colliders by moving each point into the collider object's space, so
 * rotated objects need no special case. Extents stay unscaled there, and the object's scale is
 * applied only where a result must be in metres. boxes_of builds the boxes, which point back to
 * their object and read its transform at each query.
 */
#include "game/check/shapes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace game::check {

sd::Vec3 SolidBox::local(sd::Vec3 world) const { return object->transform().inverse_transform_point(world) - center; }

bool SolidBox::contains(sd::Vec3 world) const {
  const sd::Vec3 l = local(world);
  // Points on a face count as inside.
  return std::fabs(l.x) <= half.x && std::fabs(l.y) <= half.y && std::fabs(l.z) <= half.z;
}

std::optional<float> SolidBox::height_over_top(sd::Vec3 world, float margin) const {
  const sd::Vec3 l = local(world);
  const sd::Vec3 s = object->transform().lossy_scale();
  auto within = [margin](float v, float h, float scale) {
    // Both sides are scaled because the margin is in metres. With half 5, scale 2 and margin 1, a
    // point at 5.4 gives 10.8 against 11 and is within.
    return std::fabs(v) * std::fabs(scale) <= h * std::fabs(scale) + margin;
  };
  if (!within(l.x, half.x, s.x) || !within(l.z, half.z, s.z)) return std::nullopt;
  // Negative below the top face.
  return (l.y - half.y) * std::fabs(s.y);
}

float SolidBox::narrow_side() const {
  const sd::Vec3 s = object->transform().lossy_scale();
  return 2 * std::min(half.x * std::fabs(s.x), half.z * std::fabs(s.z));
}

std::vector<SolidBox> boxes_of(const sd::GameObject& object) {
  std::vector<SolidBox> out;
  for (const auto& c : object.components()) {
    const auto* collider = dynamic_cast<const sd::Collider*>(c.get());
    if (!collider) continue;
    const sd::ShapeDesc shape = collider->shape();
    if (shape.kind == sd::ShapeDesc::Kind::Sphere) continue;
    out.push_back({&object, shape.center, shape.size * 0.5f, collider->is_trigger});
  }
  return out;
}

float distance_to_segment(sd::Vec3 p, sd::Vec3 a, sd::Vec3 b) {
  const sd::Vec3 d = b - a;
  const float len2 = sd::dot(d, d);
  // Ends that coincide would divide by zero, so t stays 0 and the distance is to a. Clamping keeps
  // to the segment: for a at 0, b at 10 and p at 12 on one axis, t is 1 and the distance 2.
  const float t = len2 > 1e-9f ? std::clamp(sd::dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
  return (a + d * t - p).length();
}

}  // namespace game::check
