#include "game/race/car2.h"

#include "platform/scene/registry.h"

namespace game {

float car2::distance = 0;

SD_COMPONENT(car2) { f.shared("distance", &car2::distance); }

}  // namespace game
