#pragma once
// The player's race standings.

#include "platform/core/component.h"

namespace game {

class carplayer : public sd::Component {
 public:
  static int carposition;  // 1 (leading) to 5
  static float distance;   // to the race goal
  static float distance1;  // to computer racer 1..4
  static float distance2;
  static float distance3;
  static float distance4;
};

}  // namespace game
