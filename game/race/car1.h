#pragma once
// Computer racer 1 on its waypoints.

#include "game/race/waypoint_racer.h"

namespace game {

class car1 : public waypoint_racer {
 public:
  static float distance;  // to the race goal

  car1();
};

}  // namespace game
