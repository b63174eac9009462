#pragma once
// Computer racer 2 on its waypoints.

#include "platform/core/component.h"

namespace game {

class car2 : public sd::Component {
 public:
  static float distance;  // to the race goal
};

}  // namespace game
