#pragma once
// Computer racer 2 on its waypoints.

#include "game/race/waypoint_racer.h"

namespace game {

class car2 : public waypoint_racer {
 public:
  static float distance;  // to the race goal

  car2();
};

}  // namespace game
