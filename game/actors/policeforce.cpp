#include "game/actors/policeforce.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/registry.h"

namespace game {

namespace {
constexpr int kLaunchPush = 24000;  // N
constexpr int kCruisePush = 2000;   // N
constexpr float kLaunchTime = 2;    // s
}  // namespace

void policeforce::start() {
  shootspeedd = kLaunchPush;
  start_sequence(ease_off());
}

sd::Sequence policeforce::ease_off() {
  co_await sd::wait(kLaunchTime);
  shootspeedd = kCruisePush;
}

// Once a frame: the body sums what the frame asked for into its next fixed step.
void policeforce::update() {
  if (auto* rb = get_component<sd::Rigidbody>())
    rb->add_force(transform().forward() * static_cast<float>(shootspeedd), sd::ForceMode::Force);
}

void policeforce::on_collision_enter(sd::Collision& collision) {
  // Four zero components, as the player's car gets at a barrier: the setter makes it the identity.
  if (collision.compare_tag("sidecube")) transform().set_rotation(sd::Quat(0, 0, 0, 0));
}

SD_COMPONENT(policeforce) { f.field("shootspeedd", &policeforce::shootspeedd); }

}  // namespace game
