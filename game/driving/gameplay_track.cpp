// Track triggers and collisions, told apart by tag, and the short sequences they start.

#include "game/common/scene_ops.h"
#include "game/driving/gameplay.h"
#include "game/menu/mainmanu.h"
#include "game/race/car1.h"
#include "game/race/car2.h"
#include "game/race/car3.h"
#include "game/race/car4.h"
#include "game/race/carplayer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/pedal_button.h"

namespace game {

using ops::hide;
using ops::play;
using ops::show;

namespace {
// Added for each coin object, so five coins make 100.
constexpr int kCoinValue = 20;
// Both speed limits are compared with a strict greater-than: a contact at exactly 70 knocks out
// nobody.
constexpr float kKnockOutSpeed = 70;    // km/h
constexpr float kPoliceRamSpeed = 210;  // km/h
constexpr float kKnockOutRoll = 50;     // degrees
constexpr float kKnockOutTime = 1.5f;   // seconds

void stop(sd::AudioSource* s) {
  if (s) s->stop();
}
}  // namespace

void gameplay::on_trigger_enter(sd::Collider& other) {
  sd::GameObject& zone = other.game_object();
  // The policecube does not end the run but is held back with the others: its sequence sets the
  // time scale to 0.6 and then 1, which would undo the stop behind a fail panel. Coins, the start
  // gate and the underpass still respond after the end.
  const bool run_ending = other.compare_tag("fail") || other.compare_tag("Finish") ||
                          other.compare_tag("finishline") || other.compare_tag("policecube");
  if (run_over_ && run_ending) return;
  if (other.compare_tag("fail")) {
    end_run();
    world().set_time_scale(0);
    world().set_listener_volume(0);
    show(fail_panel);
    show_interstitial();
  } else if (other.compare_tag("Finish")) {
    end_run();
    // The pose is taken now because the car moves on before loadlast puts it back.
    var = transform().position();
    qar = transform().rotation();
    zone.set_active(false);
    hide(start_img);
    if (brk) brk->pressing = true;
    start_sequence(loadlast());
  } else if (other.compare_tag("start")) {
    zone.set_active(false);
    hide(w1);
    hide(w2);
  } else if (other.compare_tag("finishline")) {
    end_run();
    // The place is kept twice: car_P is static and can be read without this component,
    // car_position belongs to the instance.
    car_P = carplayer::carposition;
    zone.set_active(false);
    hide(start_img);
    car_position = carplayer::carposition;
    show(lst_cam);
    hide(rc_camera);
    start_sequence(loadracelast());
  } else if (other.compare_tag("policecube")) {
    zone.set_active(false);
    show(police_car(mainmanu::forcar));
    // Only the camera component is switched off, its object stays active; loadpolicecam switches
    // it on again and hides police_cam.
    if (rcm) rcm->set_enabled(false);
    show(police_cam);
    start_sequence(loadpolicecam());
  } else if (other.compare_tag("underpass")) {
    // Both sounds run until the car leaves the zone, where on_trigger_exit stops them.
    play(t1);
    play(t2);
  } else if (other.compare_tag("coin")) {
    coin_coint += kCoinValue;
    play(coin_sound);
    // Hiding the coin keeps it from being counted again.
    zone.set_active(false);
  }
}

void gameplay::on_trigger_exit(sd::Collider& other) {
  if (other.compare_tag("underpass")) {
    stop(t1);
    stop(t2);
  }
}

void gameplay::on_collision_enter(sd::Collision& collision) {
  // The contact is solved within the step that found it: the speed before that step is the
  // speed of the impact.
  const float speed = spd ? spd->speed_at_contact() : 0.0f;
  // A racer ends the handling here even if it was hit too slowly for a knock-out, since the tags
  // tested below belong to other objects.
  if (!run_over_ && knock_out(collision, speed)) return;
  if (collision.compare_tag("policecar")) {
    // Above 210 km/h the game runs at half speed until contact with the police car ends, when
    // on_collision_exit restores it.
    if (!run_over_ && speed > kPoliceRamSpeed) {
      show(brk_img);
      world().set_time_scale(0.5f);
    }
  } else if (collision.compare_tag("sidecube")) {
    // Four zero components: the rotation setter makes that the identity.
    transform().set_rotation(sd::Quat(0, 0, 0, 0));
  }
}

// True when the other car is one of the four racers, hit fast or not.
bool gameplay::knock_out(sd::Collision& collision, float speed) {
  static const char* const kTags[] = {"car1", "car2", "car3", "car4"};
  for (int n = 1; n <= 4; ++n) {
    if (!collision.compare_tag(kTags[n - 1])) continue;
    if (speed > kKnockOutSpeed) {
      // The racer stops driving while its blast shows; loadcar switches it on again after 1.5
      // seconds.
      if (sd::Component* r = racer(n)) r->set_enabled(false);
      show(blast(n));
      // Turns about the forward axis, so the hit car tips sideways by 50 degrees.
      collision.transform().rotate(sd::Vec3::forward(), kKnockOutRoll);
      switch (n) {
        case 1: start_sequence(loadcar1()); break;
        case 2: start_sequence(loadcar2()); break;
        case 3: start_sequence(loadcar3()); break;
        default: start_sequence(loadcar4()); break;
      }
    }
    return true;
  }
  return false;
}

// Called before the panels or end sequences start, so that contacts made meanwhile cannot end the
// run a second time.
void gameplay::end_run() {
  run_over_ = true;
  // The finish brakes the car; held at rest it must not back away from the line.
  if (auto* car = get_component<sd::CarController>()) car->hold_still = true;
}

void gameplay::on_collision_exit(sd::Collision& collision) {
  if (collision.compare_tag("policecar")) {
    world().set_time_scale(1);
    hide(brk_img);
  }
}

sd::Sequence gameplay::loadcar1() { return loadcar(1); }
sd::Sequence gameplay::loadcar2() { return loadcar(2); }
sd::Sequence gameplay::loadcar3() { return loadcar(3); }
sd::Sequence gameplay::loadcar4() { return loadcar(4); }

// The number is passed by value, so the sequence keeps its own copy across the wait.
sd::Sequence gameplay::loadcar(int n) {
  co_await sd::wait(kKnockOutTime);
  hide(blast(n));
  if (sd::Component* r = racer(n)) r->set_enabled(true);
}

sd::Sequence gameplay::loadpolicecam() {
  world().set_time_scale(0.6f);
  co_await sd::wait(2.0f);
  world().set_time_scale(1);
  if (rcm) rcm->set_enabled(true);
  hide(police_cam);
}

}  // namespace game
