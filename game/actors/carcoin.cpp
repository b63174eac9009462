/*
 * A pick-up raises the shared flag c and starts a sequence that lowers it after the wait. cc
 * counts down alongside but does not end the magnet.
 */
#include "game/actors/carcoin.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/scene/registry.h"

namespace game {

int carcoin::c = 0;

namespace {
constexpr float kMagnetTime = 15;  // s
}

void carcoin::start() {
  // c is static and outlives this component, so a magnet left on earlier is cleared here.
  c = 0;
  cc = kMagnetTime;
}

void carcoin::update() {
  if (c == 1) cc -= world().delta_time();
}

void carcoin::on_trigger_enter(sd::Collider& other) {
  if (!other.compare_tag("coinmove")) return;
  other.game_object().set_active(false);
  cc = kMagnetTime;
  // A pick-up while the magnet is on starts its 15 seconds again.
  if (c == 1 && timer_) stop_sequence(timer_);
  c = 1;
  timer_ = start_sequence(loadd());
}

sd::Sequence carcoin::loadd() {
  while (c == 1) {
    co_await sd::wait(kMagnetTime);
    c = 0;
  }
}

SD_COMPONENT(carcoin) {
  f.shared("c", &carcoin::c);
  f.field("cc", &carcoin::cc);
}

}  // namespace game
