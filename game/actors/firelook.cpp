/*
 * Faces the selected car and measures the distance to it, then switches par and snd together on
 * the result.
 */
#include "game/actors/firelook.h"

#include "game/common/pick.h"
#include "game/menu/mainmanu.h"
#include "platform/core/game_object.h"
#include "platform/scene/registry.h"

namespace game {

namespace {
constexpr float kShowWithin = 100;
}

void firelook::update() {
  if (sd::GameObject* car = ops::pick(mainmanu::forcar, cr1, cr2, cr3, cr4)) {
    transform().look_at(car->transform());
    distance = sd::math::distance(transform().position(), car->transform().position());
  }
  // Also runs when no car was picked: the last measured distance then decides, and the initial 0
  // counts as near. At exactly 100 both go off.
  const bool near = distance < kShowWithin;
  for (sd::GameObject* o : {par, snd})
    if (o) o->set_active(near);
}

SD_COMPONENT(firelook) {
  f.field("cr1", &firelook::cr1);
  f.field("cr2", &firelook::cr2);
  f.field("cr3", &firelook::cr3);
  f.field("cr4", &firelook::cr4);
  f.field("par", &firelook::par);
  f.field("snd", &firelook::snd);
  f.field("distance", &firelook::distance);
}

}  // namespace game
