#include "game/race/car1.h"

#include "platform/scene/registry.h"

namespace game {

float car1::distance = 0;

SD_COMPONENT(car1) { f.shared("distance", &car1::distance); }

}  // namespace game
