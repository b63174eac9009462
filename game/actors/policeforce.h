#pragma once
// Drives a released police car straight along its nose: a hard push for its first two
// seconds, a gentle one after; a side barrier sets its rotation back.

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace game {

class policeforce : public sd::Component {
 public:
  int shootspeedd = 0;  // newtons along the nose

  void start() override;
  void update() override;
  void on_collision_enter(sd::Collision& collision) override;

 private:
  sd::Sequence ease_off();
};

}  // namespace game
