#include "game/vehicle/boost.h"

#include "platform/scene/registry.h"

namespace game {

int boost::cam_count = 0;

SD_COMPONENT(boost) { f.shared("cam_count", &boost::cam_count); }

}  // namespace game
