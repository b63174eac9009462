#pragma once
// Computer racer 4 on its waypoints.

#include "platform/core/component.h"

namespace game {

class car4 : public sd::Component {
 public:
  static float distance;  // to the race goal
};

}  // namespace game
