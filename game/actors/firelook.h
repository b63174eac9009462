#pragma once
// A fire by the road: it faces the selected car, and its flames and crackle are on only while
// that car is within 100 units.

#include "platform/core/component.h"

namespace sd {
class GameObject;
}

namespace game {

class firelook : public sd::Component {
 public:
  sd::GameObject* cr1 = nullptr;
  sd::GameObject* cr2 = nullptr;
  sd::GameObject* cr3 = nullptr;
  sd::GameObject* cr4 = nullptr;
  sd::GameObject* par = nullptr;  // the effect
  sd::GameObject* snd = nullptr;  // its sound
  float distance = 0;             // to the selected car, as last measured

  void update() override;
};

}  // namespace game
