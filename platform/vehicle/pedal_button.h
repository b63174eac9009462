#pragma once
// An on-screen pedal. The car reads `pressing`; touch, keyboard, gamepad and scripts set it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace sd {

class World;

class PedalButton : public Component {
 public:
  std::string role;  // "gas", "brake", "left", "right" or "handbrake"
  bool pressing = false;

  void press() { pressing = true; }
  void release() { pressing = false; }
};

// The pedals of `role` that are shown and enabled, in scene order: what a finger, a key or a
// pad holds down.
std::vector<PedalButton*> shown_pedals(World& world, std::string_view role);
// The pedal of `role` a script or a test presses: the first shown and enabled one in scene
// order, else the first one; nullptr when the scene has none.
PedalButton* find_pedal(World& world, std::string_view role);

}  // namespace sd
