#pragma once
// A flyer on a loop of waypoints: it flies to each in turn, turning toward its heading, and is
// put back at its start point after the last one.

#include <vector>

#include "platform/core/component.h"

namespace sd {
class GameObject;
class Transform;
}  // namespace sd

namespace game {

class plane : public sd::Component {
 public:
  int Speed = 0;     // units per second
  int Speed1 = 0;    // rotation blend rate toward the waypoint's rotation
  int Distance = 0;  // arrival radius
  std::vector<sd::Transform*> Way;
  int count = 0;  // the waypoint flown to
  sd::GameObject* start_point = nullptr;

  void update() override;
};

}  // namespace game
