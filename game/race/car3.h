#pragma once
// Computer racer 3 on its waypoints.

#include "platform/core/component.h"

namespace game {

class car3 : public sd::Component {
 public:
  static float distance;  // to the race goal
};

}  // namespace game
