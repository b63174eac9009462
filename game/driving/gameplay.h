#pragma once
// The driving scene's controller on the player's car.

#include "platform/core/component.h"

namespace game {

class gameplay : public sd::Component {
 public:
  static bool snd;         // true = sound is off, mirrored from mainmanu::forsound
  static int coin_coint;   // coins collected in this run
  static int car_P;        // the player's finishing position in the last race
};

}  // namespace game
