#pragma once
// The real driving scene in a fresh world, opened with the choices the menu would have left.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/driving/gameplay.h"
#include "game/intro/start.h"
#include "game/menu/mainmanu.h"
#include "platform/ads/ads_sdk.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/pedal_button.h"
#include "tests/support/test_world.h"

namespace sdtest {

struct Choice {
  int car = 1;
  int level = 1;
  int mode = 1;
  int sound = 1;
  bool intro = false;  // run the mode's intro (the fly-through, or the race intro and countdown) rather than pass over it
};

class DriveWorld : public TestWorld {
 public:
  // `before` runs after the fresh world zeroed the class-level values, before the scene loads.
  // `store`: the saved progress (in memory when null).
  explicit DriveWorld(Choice c = {}, const std::function<void(sd::World&)>& before = {},
                      std::unique_ptr<sd::SettingsStore> store = nullptr)
      : TestWorld(SD_ASSETS_DIR, std::move(store)), choice_(c) {
    if (before) before(**this);
    game::mainmanu::forcar = c.car;
    game::mainmanu::levelno = c.level;
    game::mainmanu::formod = c.mode;
    game::mainmanu::forsound = c.sound;
    std::vector<std::string> errors;
    EXPECT_TRUE((*this)->load_scene_now("gameplay", &errors)) << (errors.empty() ? "" : errors.front());
    step();
    if (c.intro) return;
    if (c.mode == 1) skip_intro();
    if (c.mode == 2) pass_over_race_intro();
  }

  // The fly-through skipped as the player's skip button does: the driving layer and its controls.
  void skip_intro() { component<game::start>("mode1/start_cam").skip(); }
  // Where the countdown leaves a race at "GO": the chosen car shown and free on the start line
  // with the race layer and its controls, the racers not yet set off. Ending the countdown's
  // object ends its sequence.
  void pass_over_race_intro() {
    object("mode2/race_start").set_active(false);
    body().set_active(true);
    object("mode2/race_hud").set_active(true);
    rb().set_kinematic(false);
    step();
  }

  // The chosen car's root ("car2") and its drivable body ("car2/car").
  std::string root() const { return "car" + std::to_string(choice_.car); }
  std::string body_path() const { return root() + "/car"; }
  std::string panel(const std::string& name) const { return root() + "/panels/" + name; }

  game::gameplay& play() { return component<game::gameplay>(body_path()); }
  sd::GameObject& body() { return object(body_path()); }
  sd::Transform& pose() { return body().transform(); }
  sd::Rigidbody& rb() { return component<sd::Rigidbody>(body_path()); }
  sd::CarController& controller() { return component<sd::CarController>(body_path()); }
  sd::PedalButton& pedal(const std::string& role) { return component<sd::PedalButton>(root() + "/controls/" + role); }

  bool shown(const std::string& path) { return object(path).active_in_hierarchy(); }
  int prefs(const char* key) { return (*this)->prefs().get_int(key); }
  // Calls the game made to the ads SDK whose log line holds `what` ("interstitial").
  int ad_calls(const std::string& what) {
    int n = 0;
    for (const std::string& line : (*this)->system<sd::ads::AdsSdk>()->log())
      if (line.find(what) != std::string::npos) ++n;
    return n;
  }

  // Half a second for the car to come to rest on the road.
  void settle() { step(30); }
  // Puts the car at rest at `at`, facing +z.
  void place(sd::Vec3 at) {
    pose().set_position_and_rotation(at, sd::Quat::identity());
    rb().set_velocity(sd::Vec3::zero());
    rb().set_angular_velocity(sd::Vec3::zero());
  }
  // Where an object of the loaded scene stands: a zone, a coin, a finish line.
  sd::Vec3 where(const std::string& path) { return object(path).transform().position(); }
  // Puts the car at rest on the road at an object's spot, `dz` metres from it along z.
  void place_at(const std::string& path, float dz = 0) {
    const sd::Vec3 p = where(path);
    place({p.x, 0.6f, p.z + dz});
  }
  // Runs frames until `done` holds; false after `seconds` of game time.
  template <class F>
  bool run_until(F done, float seconds) {
    const double end = (*this)->time().time + seconds;
    while ((*this)->time().time < end) {
      step();
      if (done()) return true;
    }
    return false;
  }

 private:
  Choice choice_;
};

}  // namespace sdtest
