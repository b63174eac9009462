#pragma once
// A marker that steps through three anchor placements, half a second of game time each.

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace sd {
class GameObject;
}

namespace game {

class arrowposition : public sd::Component {
 public:
  static constexpr float kStep = 0.5f;  // seconds on each anchor

  sd::GameObject* arrow = nullptr;
  sd::GameObject* arrow1 = nullptr;
  sd::GameObject* arrow2 = nullptr;
  sd::GameObject* arrow3 = nullptr;

  void start() override;
  sd::Sequence load();
};

}  // namespace game
