#pragma once
// Computer racer 4 on its waypoints.

#include "game/race/waypoint_racer.h"

namespace game {

class car4 : public waypoint_racer {
 public:
  static float distance;  // to the race goal

  car4();
};

}  // namespace game
