#pragma once
// An on-screen pedal. The car reads `pressing`; touch, keyboard, gamepad and scripts set it.

#include <string>

#include "platform/core/component.h"

namespace sd {

class PedalButton : public Component {
 public:
  std::string role;  // "gas", "brake", "left", "right" or "handbrake"
  bool pressing = false;

  void press() { pressing = true; }
  void release() { pressing = false; }
};

}  // namespace sd
