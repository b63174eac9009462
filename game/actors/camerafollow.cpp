/*
 * Looks up the target for the car number in mainmanu::forcar and places the object from it, once
 * per late update. Refresh does all the work and is also registered as a handler.
 */
#include "game/actors/camerafollow.h"

#include "game/menu/mainmanu.h"
#include "platform/scene/registry.h"

namespace game {

void camerafollow::late_update() { Refresh(); }

void camerafollow::Refresh() {
  const int k = mainmanu::forcar;
  // With no car chosen, or a list too short for it, the object stays put. Testing k < 1 first
  // keeps a negative out of the cast.
  if (k < 1 || k > 4 || static_cast<std::size_t>(k) > target.size()) return;
  const sd::Transform* t = target[static_cast<std::size_t>(k - 1)];
  if (!t) return;
  // Self: the offset rides in the target's own axes (its rotation and scale); world: plain.
  transform().set_position(offsetPositionSpace == sd::Space::Self ? t->transform_point(offsetPosition)
                                                                  : t->position() + offsetPosition);
  // Comes after the move, so the facing is taken from the new position.
  if (lookAt) transform().look_at(*t);
}

struct camerafollow_fields {
  static void describe(sd::TypeBuilder<camerafollow>& f) {
    f.field("target", &camerafollow::target);
    f.field("offsetPosition", &camerafollow::offsetPosition);
    f.field("offsetPositionSpace", &camerafollow::offsetPositionSpace);
    f.field("lookAt", &camerafollow::lookAt);
    f.handler("Refresh", &camerafollow::Refresh);
  }
};

SD_COMPONENT(camerafollow) { camerafollow_fields::describe(f); }

}  // namespace game
