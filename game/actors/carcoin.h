#pragma once
// The coin magnet on the player's car.

#include "platform/core/component.h"

namespace game {

class carcoin : public sd::Component {
 public:
  static int c;  // 1 while the magnet is active
};

}  // namespace game
