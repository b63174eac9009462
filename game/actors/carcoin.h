#pragma once
// The coin magnet on the player's car: a pick-up tagged "coinmove" turns it on for 15 seconds
// of game time from the latest pick-up. The coins read the flag (coindistance).

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace game {

class carcoin : public sd::Component {
 public:
  static int c;  // 1 while the magnet is active
  float cc = 15;  // seconds of magnet time left

  void start() override;
  void update() override;
  void on_trigger_enter(sd::Collider& other) override;

  sd::Sequence loadd();

 private:
  sd::SequenceHandle timer_;
};

}  // namespace game
