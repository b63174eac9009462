#include "game/actors/carcoin.h"

#include "platform/scene/registry.h"

namespace game {

int carcoin::c = 0;

SD_COMPONENT(carcoin) { f.shared("c", &carcoin::c); }

}  // namespace game
