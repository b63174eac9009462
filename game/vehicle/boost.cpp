/*
 * Runs the boost button, its meter and the camera switch. pointerdown() sets count to 1; update()
 * then pushes the car and drains the meter until poinup(), or a meter below 0.1, sets count back
 * to 0 and lets it refill. The meter's value lives in the image's fill. While trig is 1, which the
 * ramp trigger handlers control, update() also carries the car toward its landing target. start()
 * must run first, since it finds the animators and sets the starting state.
 */
#include "game/vehicle/boost.h"

#include <string>

#include "game/menu/mainmanu.h"
#include "game/common/scene_ops.h"
#include "platform/animation/animator.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/camera_rig.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/pedal_button.h"

namespace game {

using ops::hide;
using ops::play;
using ops::show;

int boost::cam_count = 0;

namespace {
constexpr int kHeavyCar = 4;
constexpr int kHeavyCarPush = 17000;  // N
constexpr float kDrain = 0.3f;        // meter per second while firing
constexpr float kRefill = 0.1f;       // meter per second while idle
constexpr float kArmed = 0.1f;        // the meter must be above this to fire
constexpr float kLaunchShakeFrom = 1, kLaunchShakeTo = 8;  // km/h, both excluded

void set_bool(sd::Animator* a, const char* name, bool value) {
  if (a) a->set_bool(name, value);
}
}  // namespace

// Without an image the meter reads 0, so the boost stays disarmed.
float boost::meter() const { return img ? img->fill : 0.0f; }
void boost::set_meter(float value) {
  if (img) img->set_fill(value);
}

void boost::start() {
  const bool heavy = mainmanu::forcar == kHeavyCar;
  if (heavy) shootspeedd = kHeavyCarPush;
  // Static, so it outlives the component and would otherwise bring the last scene's camera choice
  // along.
  cam_count = 0;
  trig = 0;
  set_meter(1);
  count = 0;
  cc = 1;
  trig_count = 0;
  // Looked up from the camera object, replacing any animator the field held before.
  ani = cam ? cam->get_component<sd::Animator>() : nullptr;
  bost_ani = bost_txt ? bost_txt->get_component<sd::Animator>() : nullptr;
  if (heavy) {
    // The heavy car uses fixed camera settings instead of the camera animator, which is why
    // pointerdown() and poinup() skip their animation states for it.
    if (ani) ani->set_enabled(false);
    if (cam_cntrl) {
      cam_cntrl->distance = 7.02f;
      cam_cntrl->height = 3.1f;
      cam_cntrl->pitch_angle = 16.26f;
    }
  }
  set_bool(bost_ani, "right", true);
}

void boost::update() {
  const float dt = world().delta_time();

  boost_float = meter() * 10;
  // The readout uses the fill before this frame's drain or refill; a fill of 0.37 gives 3.7 and
  // shows 4.
  boost_int = sd::math::round_to_int(boost_float);
  if (boost_txt) boost_txt->text = "XXBoostXX:-" + std::to_string(boost_int) + "d/t";

  if (trig == 1) {
    if (sd::Transform* way = landing()) {
      carry_toward(*way, dt);
      // After a first ramp has been left, a level with a second target applies both carries in the
      // same frame, the second starting from where the first ended.
      if (trig_count == 1)
        if (sd::Transform* way1 = second_landing()) carry_toward(*way1, dt);
    }
  }

  const float kmh = spd ? spd->speed() : 0.0f;
  // Only sets the flag, and nothing here clears it. Without a car controller the speed counts as
  // 0, which is outside the range.
  if (race && race->pressing && kmh > kLaunchShakeFrom && kmh < kLaunchShakeTo) set_bool(ani, "shake", true);

  if (count == 1 && meter() > 0) {
    // A frame of no time (paused) pushes nothing: its force would wait for the next physics
    // step and add up with every paused frame.
    if (auto* rb = get_component<sd::Rigidbody>(); rb && dt > 0)
      rb->add_force(transform().forward() * static_cast<float>(shootspeedd), sd::ForceMode::Force);
    // A full meter fires for about 3 seconds before it falls below 0.1: 0.9 at 0.3 per second.
    // Refilling that much takes about 9.
    set_meter(meter() - kDrain * dt);
  }
  if (count == 0 && meter() >= 0) set_meter(meter() + kRefill * dt);

  const float m = meter();
  // Repeats each frame while the meter is low, so the button stays off until it has refilled. At
  // exactly 0.1 neither branch runs and the state is kept.
  if (m < kArmed) {
    if (bt) bt->interactable = false;
    count = 0;
    set_bool(ani, "state2", false);
    // Cleared before poinup(), which would otherwise see an armed meter and set "state2" back to
    // true.
    cc = 0;
    poinup();
  } else if (m > kArmed) {
    cc = 1;
    if (bt) bt->interactable = true;
  }
}

void boost::pointerdown() {
  play(bost);
  show(flam);
  count = 1;
  if (mainmanu::forcar != kHeavyCar) set_bool(ani, "state1", true);
}

// Called both by the button and by update() when the meter runs low; only a release with the meter
// armed plays the "state2" animation.
void boost::poinup() {
  if (bost) bost->stop();
  hide(flam);
  count = 0;
  if (cc == 1 && mainmanu::forcar != kHeavyCar) set_bool(ani, "state2", true);
}

// These two drive the label's animator alone; the meter and the push are not affected.
void boost::pointerdown1() { set_bool(bost_ani, "left", true); }
void boost::poinup1() { set_bool(bost_ani, "right", true); }

void boost::incam() {
  show(cam2_btn);
  hide(cam1_btn);
  // Remembered so that the ramp code can switch off, and later restore, the camera the player
  // chose.
  cam_count = 1;
  show(in_cam);
  if (rc_camera) rc_camera->set_enabled(false);
}

void boost::outcam() {
  hide(cam2_btn);
  show(cam1_btn);
  cam_count = 0;
  hide(in_cam);
  if (rc_camera) rc_camera->set_enabled(true);
}

}  // namespace game
