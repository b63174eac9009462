#pragma once
// On the level-complete panel: banks the run's coins and unlocks the next level each time
// the panel is shown.

#include "platform/core/component.h"

namespace game {

class levellock : public sd::Component {
 public:
  void on_enable() override;
};

}  // namespace game
