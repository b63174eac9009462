#pragma once
// Keeps a car from tipping over: past the tilt limit in pitch or roll it is turned back
// toward level by a fixed step every frame.

#include "platform/core/component.h"

namespace game {

class carrotationset : public sd::Component {
 public:
  float rotCorrect = 5;  // degrees per frame
  float correctAt = 30;  // degrees

  void update() override;
};

}  // namespace game
