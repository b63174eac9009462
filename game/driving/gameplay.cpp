/*
 * Sets up the chosen level when the scene starts, then each frame turns the car's speed, brake and
 * wheel contact into the spoiler, lights, texts and camera aim. The menu's static choices of
 * level, car and sound drive it. Small integer flags make the spoiler and landing actions fire
 * once per change rather than every frame. The numbered lookups at the end turn choices counted
 * from 1 into scene references, with null for a number out of range or an empty slot.
 */
#include "game/driving/gameplay.h"

#include <string>

#include "game/ads/ads.h"
#include "game/common/scene_ops.h"
#include "game/menu/mainmanu.h"
#include "game/race/car1.h"
#include "game/race/car2.h"
#include "game/race/car3.h"
#include "game/race/car4.h"
#include "platform/animation/animator.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/pedal_button.h"
#include "platform/vehicle/wheel_collider.h"

namespace game {

using ops::hide;
using ops::show;

// True while the sound is off. The three statics are shared by all instances; start resets the
// coin count but leaves car_P alone.
bool gameplay::snd = false;
int gameplay::coin_coint = 0;
int gameplay::car_P = 0;

namespace {
constexpr int kSkies = 5;
constexpr float kSpoilerSpeed = 100;  // km/h

float speed_of(const sd::CarController* c) { return c ? c->speed() : 0.0f; }
}  // namespace

void gameplay::start() {
  coin_coint = 0;
  // Arms the "down" branch of update: the first frame below 100 km/h sends it and in turn arms
  // "up".
  s_down = 1;
  g_count = 0;
  // Any value other than 0 or 1 leaves both the volume and snd as they were.
  if (mainmanu::forsound == 0) {
    world().set_listener_volume(0);
    snd = true;
  } else if (mainmanu::forsound == 1) {
    world().set_listener_volume(1);
    snd = false;
  }
  method();
  if (Ads* ads = Ads::Instance(world())) ads->HideAdmobBannerRectangle();
}

void gameplay::method() {
  const int n = mainmanu::levelno;
  // An invalid level number changes neither the sky nor any level object.
  if (n < 1 || n > 30) return;
  // The skies repeat every five levels: levels 1, 6 and 11 use index 0, and level 7 uses index 1.
  const std::size_t sky = static_cast<std::size_t>((n - 1) % kSkies);
  if (sky < skybox1.size()) world().set_sky(skybox1[sky]);
  show(level(n));
}

void gameplay::update() {
  // Each branch disarms itself and arms the other, so the animator is told once per crossing. At
  // exactly 100 km/h neither runs.
  if (speed_of(spd) > kSpoilerSpeed && s_up == 1) {
    if (spoiler_ani) spoiler_ani->set_bool("up", true);
    s_up = 0;
    s_down = 1;
  }
  if (speed_of(spd) < kSpoilerSpeed && s_down == 1) {
    if (spoiler_ani) spoiler_ani->set_bool("down", true);
    s_up = 1;
    s_down = 0;
  }

  // Without a brake button the light keeps its state.
  if (brkbtn && brkbtn->pressing)
    show(brk_Light);
  else if (brkbtn)
    hide(brk_Light);

  speeed = sd::math::round_to_int(speed_of(spd));
  if (spd_txt) spd_txt->text = std::to_string(speeed) + "km";

  bool any_grounded = false;
  // Without a car controller no wheel is examined and the car counts as airborne; missing wheels
  // are skipped.
  for (int i = 0; i < 4 && rc; ++i)
    if (const sd::WheelCollider* w = rc->wheel(i); w && w->is_grounded()) {
      any_grounded = true;
      break;
    }
  // One downward push of 1 m/s per landing, whatever the car's mass. g_count blocks repeats until
  // all wheels have left the ground.
  if (any_grounded && g_count == 0) {
    if (auto* rb = get_component<sd::Rigidbody>()) rb->add_force({0, -1, 0}, sd::ForceMode::VelocityChange);
    g_count = 1;
  }
  if (!any_grounded) g_count = 0;

  const int car = mainmanu::forcar;
  // The cameras are aimed every frame because the cars move; each is aimed only if both it and its
  // car are set.
  if (car >= 1 && car <= 4) {
    if (lst_cam && player_car(car)) lst_cam->transform().look_at(player_car(car)->transform());
    if (police_cam && police_car(car)) police_cam->transform().look_at(police_car(car)->transform());
  }

  if (txt) txt->text = "Level " + std::to_string(mainmanu::levelno);
}

sd::GameObject* gameplay::level(int n) const {
  sd::GameObject* const levels[] = {level1,  level2,  level3,  level4,  level5,  level6,  level7,  level8,
                                    level9,  level10, level11, level12, level13, level14, level15, level16,
                                    level17, level18, level19, level20, level21, level22, level23, level24,
                                    level25, level26, level27, level28, level29, level30};
  // The range test must come before the indexing: n = 0 would otherwise read ahead of the array.
  return n >= 1 && n <= 30 ? levels[n - 1] : nullptr;
}

sd::GameObject* gameplay::player_car(int n) const {
  sd::GameObject* const cars[] = {car1, car2, car3, car4};
  return n >= 1 && n <= 4 ? cars[n - 1] : nullptr;
}

sd::GameObject* gameplay::police_car(int n) const {
  sd::GameObject* const cars[] = {policecar1, policecar2, policecar3, policecar4};
  return n >= 1 && n <= 4 ? cars[n - 1] : nullptr;
}

sd::GameObject* gameplay::spawn_point(int n) const {
  sd::GameObject* const points[] = {sp1, sp2, sp3, sp4};
  return n >= 1 && n <= 4 ? points[n - 1] : nullptr;
}

sd::GameObject* gameplay::blast(int n) const {
  sd::GameObject* const blasts[] = {blast1, blast2, blast3, blast4};
  return n >= 1 && n <= 4 ? blasts[n - 1] : nullptr;
}

sd::Component* gameplay::racer(int n) const {
  sd::Component* const racers[] = {c1, c2, c3, c4};
  return n >= 1 && n <= 4 ? racers[n - 1] : nullptr;
}

void gameplay::show_interstitial() {
  // ShowInterstitial itself tests for removed ads and requests the next ad, so callers need do
  // neither.
  if (Ads* ads = Ads::Instance(world())) ads->ShowInterstitial();
}

}  // namespace game
