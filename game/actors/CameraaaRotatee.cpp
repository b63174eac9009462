/*
 * Copies the target's position once, then carries the object round that point at a rate scaled by
 * frame time. A target that moves later does not shift the circle.
 */
#include "game/actors/CameraaaRotatee.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace game {

void CameraaaRotatee::start() {
  if (target) point = target->position();
  transform().look_at(point);
}

void CameraaaRotatee::update() {
  // At speedMod 2 this is 40 degrees per second, a full turn in 9 s.
  transform().rotate_around(point, sd::Vec3::up(), 20 * speedMod * world().delta_time());
}

struct CameraaaRotatee_fields {
  static void describe(sd::TypeBuilder<CameraaaRotatee>& f) {
    f.field("target", &CameraaaRotatee::target);
    f.field("speedMod", &CameraaaRotatee::speedMod);
    f.computed("point", [](const CameraaaRotatee& c) { return sd::FieldTraits<sd::Vec3>::get(c.point); });
  }
};

SD_COMPONENT(CameraaaRotatee) { CameraaaRotatee_fields::describe(f); }

}  // namespace game
