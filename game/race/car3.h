#pragma once
// Computer racer 3 on its waypoints.

#include "game/race/waypoint_racer.h"

namespace game {

class car3 : public waypoint_racer {
 public:
  static float distance;  // to the race goal

  car3();
};

}  // namespace game
