#pragma once
// Each level's own intro flight: when the intro camera is shown, its flight takes the
// waypoints of the chosen level's "intro" path (the level data's p0, p1, ...), starts at the
// first of them and flies fast enough to show the course in about `seconds`. A level without
// such a path keeps the flight the scene gives.

#include <vector>

#include "platform/core/component.h"

namespace sd {
class GameObject;
}

namespace game {

class start;

class introroute : public sd::Component {
 public:
  game::start* flight = nullptr;  // the intro camera's flight
  std::vector<sd::GameObject*> levels;  // level k's object at k - 1
  float seconds = 10;                   // how long a flight should take

  void on_enable() override;
};

}  // namespace game
