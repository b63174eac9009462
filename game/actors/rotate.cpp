#include "game/actors/rotate.h"

#include "platform/core/transform.h"
#include "platform/scene/registry.h"

namespace game {

void rotate::update() { rotateMethod(); }

// The first axis flag that is set wins; the step is per frame, not per second.
void rotate::rotateMethod() {
  if (rotateX)
    transform().rotate(sd::Vec3::right(), rotateSpeed);
  else if (rotateY)
    transform().rotate(sd::Vec3::up(), rotateSpeed);
  else if (rotateZ)
    transform().rotate(sd::Vec3::forward(), rotateSpeed);
}

SD_COMPONENT(rotate) {
  f.field("rotateSpeed", &rotate::rotateSpeed);
  f.field("rotateX", &rotate::rotateX);
  f.field("rotateY", &rotate::rotateY);
  f.field("rotateZ", &rotate::rotateZ);
}

}  // namespace game
