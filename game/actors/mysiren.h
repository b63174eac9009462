#pragma once
// The police lights: red pulses in even seconds, blue in odd ones, three pulses a tenth and a
// half apart, all sirens in step with the game clock.

#include <vector>

#include "platform/core/component.h"

namespace sd {
class Light;
}

namespace game {

class mysiren : public sd::Component {
 public:
  std::vector<sd::Light*> redLights;
  std::vector<sd::Light*> blueLights;

  void update() override;
};

}  // namespace game
