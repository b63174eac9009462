#pragma once
// The level grid's tiles as the player's progress stands, each time the level panel shows: a
// completed level's tile darker with its best time, an open one bright, a locked one showing its
// number under the lock (the lock images themselves are levelimglock's).

#include "platform/core/component.h"

namespace game {

class leveltiles : public sd::Component {
 public:
  void on_enable() override;
};

}  // namespace game
