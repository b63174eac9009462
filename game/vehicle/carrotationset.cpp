#include "game/vehicle/carrotationset.h"

#include <cmath>

#include "platform/core/transform.h"
#include "platform/scene/registry.h"

namespace game {

namespace {
// The angles as an editor shows them: an angle set to 30 reads 30, not 29.99998.
sd::Vec3 euler_of(const sd::Transform& t) {
  const sd::Vec3 e = t.euler_angles();
  auto tidy = [](float a) { return sd::math::wrap_degrees(std::round(a * 1000.0f) / 1000.0f); };
  return {tidy(e.x), tidy(e.y), tidy(e.z)};
}
}  // namespace

// Each test reads the angles afresh, so a correction made by one is seen by the next.
void carrotationset::update() {
  sd::Transform& t = transform();
  if (const float x = euler_of(t).x; x >= correctAt && x < 180) t.rotate(sd::Vec3::right(), -rotCorrect);
  if (const float x = euler_of(t).x; x <= 360 - correctAt && x >= 180) t.rotate(sd::Vec3::right(), rotCorrect);
  if (const float z = euler_of(t).z; z >= correctAt && z < 180) t.rotate(sd::Vec3::forward(), -rotCorrect);
  if (const float z = euler_of(t).z; z <= 360 - correctAt && z >= 180) t.rotate(sd::Vec3::forward(), rotCorrect);
}

SD_COMPONENT(carrotationset) {
  f.field("rotCorrect", &carrotationset::rotCorrect);
  f.field("correctAt", &carrotationset::correctAt);
}

}  // namespace game
