#include "game/race/car3.h"

#include "platform/scene/registry.h"

namespace game {

float car3::distance = 0;

SD_COMPONENT(car3) { f.shared("distance", &car3::distance); }

}  // namespace game
