#pragma once
// The menu scene's controller.

#include "platform/core/component.h"

namespace game {

class mainmanu : public sd::Component {
 public:
  static int forsound;  // 1 = sound on, 0 = off
  static int forcar;    // selected car 1..4
  static int levelno;   // selected level 1..30, 0 = none
  static int formod;    // 1 = numbered levels, 2 = racing
  static int f_mod;     // racing map: 1 mountain, 2 desert, 3 snow
};

}  // namespace game
