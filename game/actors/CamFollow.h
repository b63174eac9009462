#pragma once
// Glides its object toward a follow point, faster the farther it is, while facing a car.

#include "platform/core/component.h"

namespace sd {
class GameObject;
}

namespace game {

class CamFollow : public sd::Component {
 public:
  sd::GameObject* Car = nullptr;
  sd::GameObject* FollowObject = nullptr;
  float FollowSpeed = 3;  // per second: closes about FollowSpeed x the distance each second

  void update() override;
};

}  // namespace game
