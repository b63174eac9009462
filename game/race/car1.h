#pragma once
// Computer racer 1 on its waypoints.

#include "platform/core/component.h"

namespace game {

class car1 : public sd::Component {
 public:
  static float distance;  // to the race goal
};

}  // namespace game
