#pragma once
// A coin of the track: while the magnet is on it flies toward the selected car once that car
// is within 15 units, as fast as the car goes. Collecting it is the driving scene's coin rule.

#include "platform/core/component.h"

namespace sd {
class CarController;
class GameObject;
class Transform;
}  // namespace sd

namespace game {

class coindistance : public sd::Component {
 public:
  float distance = 0;  // to the selected car, this frame
  sd::GameObject* car1 = nullptr;
  sd::GameObject* car2 = nullptr;
  sd::GameObject* car3 = nullptr;
  sd::GameObject* car4 = nullptr;
  sd::Transform* ccar1 = nullptr;  // the point on each car the coin flies to
  sd::Transform* ccar2 = nullptr;
  sd::Transform* ccar3 = nullptr;
  sd::Transform* ccar4 = nullptr;
  sd::CarController* spd1 = nullptr;
  sd::CarController* spd2 = nullptr;
  sd::CarController* spd3 = nullptr;
  sd::CarController* spd4 = nullptr;

  void update() override;
};

}  // namespace game
