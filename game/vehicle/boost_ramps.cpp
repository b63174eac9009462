// Jump ramps: a volume tagged "jump" takes the car off physics and carries it to the level's
// landing target, then hands it back with a push and brings the driving camera back.

#include "game/menu/mainmanu.h"
#include "game/common/scene_ops.h"
#include "game/actors/rotate.h"
#include "game/vehicle/boost.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"

namespace game {

using ops::hide;
using ops::show;

namespace {
constexpr const char* kRampTag = "jump";
constexpr float kExitPush = 2500000;  // N, for one physics step
constexpr float kCameraBack = 0.3f;   // seconds after the exit

sd::Transform* element(const std::vector<sd::Transform*>& list, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : nullptr;
}
}  // namespace

sd::Transform* boost::landing() const {
  const int k = mainmanu::levelno;
  return k >= 1 && k <= 30 ? element(Way, k - 1) : nullptr;
}

sd::Transform* boost::second_landing() const {
  switch (mainmanu::levelno) {
    case 4: return element(Way1, 0);
    case 19: return element(Way1, 1);
    default: return nullptr;
  }
}

void boost::carry_toward(const sd::Transform& target, float dt) {
  sd::Transform& self = transform();
  self.set_position(sd::math::move_towards(self.position(), target.position(), static_cast<float>(Speed) * dt));
  blend_toward(target, static_cast<float>(speed1) * dt);
}

void boost::blend_toward(const sd::Transform& target, float factor) {
  transform().set_rotation(sd::math::blend(transform().rotation(), target.rotation(), factor));
}

void boost::show_driving_camera(bool on) {
  if (cam_count == 1) {
    if (in_cam) in_cam->set_active(on);
  } else if (cam_count == 0) {
    if (rc_camera) rc_camera->set_enabled(on);
  }
}

void boost::on_trigger_enter(sd::Collider& other) {
  if (!other.compare_tag(kRampTag)) return;
  sd::Transform* way = landing();
  if (!way) return;  // no landing target for this level: the volume changes nothing
  const float factor = static_cast<float>(Speed) * world().delta_time();
  blend_toward(*way, factor);
  trig = 1;
  auto* rb = get_component<sd::Rigidbody>();
  if (rb) rb->set_kinematic(true);
  blend_toward(*way, factor);
  if (r) r->set_enabled(true);
  show(main_cam);
  show_driving_camera(false);
}

void boost::on_trigger_exit(sd::Collider& other) {
  if (!other.compare_tag(kRampTag)) return;
  auto* rb = get_component<sd::Rigidbody>();
  if (rb) rb->set_kinematic(false);
  if (r) r->set_enabled(false);
  sd::Transform* way = landing();
  if (!way) return;
  blend_toward(*way, static_cast<float>(Speed) * world().delta_time());
  if (rb) rb->add_force(transform().forward() * kExitPush, sd::ForceMode::Force);
  other.game_object().set_active(false);
  trig = 0;
  trig_count = 1;
  start_sequence(loaddd());
}

sd::Sequence boost::loaddd() {
  co_await sd::wait(kCameraBack);
  show_driving_camera(true);
  hide(main_cam);
}

}  // namespace game
