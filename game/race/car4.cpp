#include "game/race/car4.h"

#include "platform/scene/registry.h"

namespace game {

float car4::distance = 0;

SD_COMPONENT(car4) { f.shared("distance", &car4::distance); }

}  // namespace game
