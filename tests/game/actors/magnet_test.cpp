// The coin magnet: pick-ups met by a real body, the pull of each coin toward the selected car,
// and coins pulled into a car driving past them on a real level.

#include <gtest/gtest.h>

#include <string>

#include "game/actors/carcoin.h"
#include "game/actors/coindistance.h"
#include "game/driving/gameplay.h"
#include "game/menu/mainmanu.h"
#include "tests/game/driving/drive_world.h"
#include "tests/support/test_world.h"

namespace {

using sd::Vec3;

// A kinematic car with the magnet, and two pick-ups along +x.
const char* const kPickups = R"({"objects": [
  {"name": "car", "components": [{"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
                                 {"type": "BoxCollider", "size": [2, 1, 4]}, {"type": "carcoin"}]},
  {"name": "m1", "tag": "coinmove", "position": [20, 0, 0], "components": [{"type": "SphereCollider", "radius": 1.5, "is_trigger": true}]},
  {"name": "m2", "tag": "coinmove", "position": [40, 0, 0], "components": [{"type": "SphereCollider", "radius": 1.5, "is_trigger": true}]},
  {"name": "other", "tag": "coin", "position": [60, 0, 0], "components": [{"type": "SphereCollider", "radius": 1.5, "is_trigger": true}]}]})";

// A loaded pick-up scene that has already run its first frame, so every test begins with the
// magnet switched off by the component's own start. The flag is static and outlives the world; the
// timer is a field of the component, reached through a pointer into w.
struct Magnet {
  sdtest::TestWorld w;
  game::carcoin* cc = nullptr;
  Magnet() {
    w.load_text(kPickups);
    game::carcoin::c = 1;  // whatever the last run left: the start switches it off
    w.step();
    cc = &w.component<game::carcoin>("car");
  }
  // Puts the car right on the pick-up and runs a single frame, in which the trigger contact is
  // reported. The timer has therefore already lost one default frame when this returns.
  void drive_to(const char* pickup) {
    w.object("car").transform().set_position(w.object(pickup).transform().position());
    w.step();
  }
};

TEST(Magnet, StartsOffAndAPickUpTurnsItOnForFifteenSeconds) {
  Magnet m;
  EXPECT_EQ(game::carcoin::c, 0);
  EXPECT_EQ(m.cc->cc, 15);
  m.w.run_for(2);
  EXPECT_EQ(m.cc->cc, 15) << "no count-down while off";
  m.drive_to("m1");
  EXPECT_EQ(game::carcoin::c, 1);
  EXPECT_FALSE(m.w.object("m1").active_self());
  m.w.run_for(5, 0.05f);
  // The tolerance covers the frame spent in drive_to and one step of 0.05 s.
  EXPECT_NEAR(m.cc->cc, 10, 0.06f);
  m.w.run_for(9.9f, 0.05f);
  EXPECT_EQ(game::carcoin::c, 1);
  // This carries the time since the pick-up from 14.9 s to 15.1 s, across the end of the timer.
  m.w.run_for(0.2f, 0.05f);
  EXPECT_EQ(game::carcoin::c, 0) << "15 s after the pick-up";
  // Whatever the timer holds when the magnet goes off has to stay put, since it counts only while
  // the magnet is on.
  const float left = m.cc->cc;
  m.w.run_for(1);
  EXPECT_EQ(m.cc->cc, left);
}

TEST(Magnet, ASecondPickUpRestartsTheFifteenSeconds) {
  Magnet m;
  m.drive_to("m1");
  m.w.run_for(10, 0.05f);
  EXPECT_NEAR(m.cc->cc, 5, 0.06f);
  m.drive_to("m2");
  EXPECT_FALSE(m.w.object("m2").active_self()) << "hidden while the magnet was already on";
  EXPECT_FLOAT_EQ(m.cc->cc, 15 - sdtest::kFrame) << "from 15 again, less the frame of the pick-up";
  // Without the restart the magnet would have gone off after the first 5 of these seconds.
  m.w.run_for(14.9f, 0.05f);  // 24.9 s after the first
  EXPECT_EQ(game::carcoin::c, 1) << "the first timer no longer ends it";
  m.w.run_for(0.2f, 0.05f);
  EXPECT_EQ(game::carcoin::c, 0);
}

TEST(Magnet, OtherTagsAndTheTimeScaleZero) {
  Magnet m;
  m.drive_to("other");
  EXPECT_EQ(game::carcoin::c, 0);
  EXPECT_TRUE(m.w.object("other").active_self());
  m.drive_to("m1");
  m.w->set_time_scale(0);
  m.w.run_for(30);
  EXPECT_EQ(game::carcoin::c, 1) << "the timer waits in game time";
  EXPECT_FLOAT_EQ(m.cc->cc, 15 - sdtest::kFrame);
}

// Four cars with their controllers (a set speed, no body) and target points; one coin.
std::string pull_scene(float kmh) {
  std::string cars;
  // Every car ends in a comma, the last one too, because the coin follows it in the same array.
  // All four start 500 units away, out of the magnet's reach, until a test moves them.
  for (int n = 1; n <= 4; ++n)
    cars += R"({"name": "car)" + std::to_string(n) + R"(", "position": [0, 0, 500], "components": [
      {"type": "CarController", "speed_kmh": )" + std::to_string(kmh) + R"(}], "children": [{"name": "look", "position": [0, 1, 0]}]},)";
  // The coin holds three references for each car: the car itself, to which the distance is
  // measured, its look point, toward which the coin is pulled, and the controller that supplies
  // the speed.
  return R"({"objects": [)" + cars + R"(
    {"name": "coin", "components": [{"type": "coindistance",
      "car1": "car1", "car2": "car2", "car3": "car3", "car4": "car4",
      "ccar1": "car1/look", "ccar2": "car2/look", "ccar3": "car3/look", "ccar4": "car4/look",
      "spd1": "car1", "spd2": "car2", "spd3": "car3", "spd4": "car4"}]}]})";
}

TEST(CoinPull, WithinFifteenUnitsWhileTheMagnetIsOnAtTheCarsSpeed) {
  constexpr float dt = 0.1f;
  struct Case {
    const char* what;
    float distance;  // from the coin to car 3, along x
    int magnet;
    float kmh;
    // The speed goes in as the plain km/h number: 36 x 0.1 s gives 3.6 units, not the 1 unit that
    // 10 m/s would give. A value of -1 marks the case that must end exactly on the point, where
    // 360 x 0.1 = 36 units meet a gap of only 2.24.
    float moved;  // toward the car's point
  } const cases[] = {
      {"at 15: not yet", 15, 1, 36, 0},
      {"at 14.9: pulled by speed x dt", 14.9f, 1, 36, 3.6f},
      {"magnet off", 14.9f, 0, 36, 0},
      {"car at rest", 14.9f, 1, 0, 0},
      {"reversing: never pushed away", 14.9f, 1, -36, 0},
      {"close: lands on the point, never past it", 2, 1, 360, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sdtest::TestWorld w;
    w.load_text(pull_scene(c.kmh));
    game::mainmanu::forcar = 3;
    // Nothing in this scene has a carcoin, so no start resets the flag and the value set here
    // holds during the step.
    game::carcoin::c = c.magnet;
    w.object("car3").transform().set_position({c.distance, 0, 0});
    const Vec3 point = w.object("car3/look").transform().position();
    const float before = (point - Vec3::zero()).length();
    w.step(1, dt);
    const Vec3 at = w.object("coin").transform().position();
    // Measured to the car's origin, not to look, which is one unit higher and would give 14.93
    // instead of 14.9. It is also taken before the pull: it still reads 14.9 after the coin has
    // moved 3.6 units.
    EXPECT_FLOAT_EQ(w.component<game::coindistance>("coin").distance, c.distance);
    if (c.moved < 0) {
      EXPECT_EQ(at, point);
    } else {
      // The gap must shrink by the distance moved, and the move's projection on the line to the
      // point must have the same length. A sideways drift could not meet both.
      EXPECT_NEAR(before - (point - at).length(), c.moved, 1e-4f);
      EXPECT_NEAR(sd::dot((at - Vec3::zero()), (point - Vec3::zero()).normalized()), c.moved, 1e-4f) << "straight at it";
    }
  }
}

TEST(CoinPull, OnlyTheSelectedCarsReferencesCount) {
  sdtest::TestWorld w;
  w.load_text(pull_scene(36));
  game::carcoin::c = 1;
  // Cars 1, 2 and 4 are near; car 3 is 20 away.
  for (const char* near : {"car1", "car2", "car4"}) w.object(near).transform().set_position({0, 0, 5});
  w.object("car3").transform().set_position({20, 0, 0});
  game::mainmanu::forcar = 3;
  w.step(1, 0.1f);
  EXPECT_EQ(w.object("coin").transform().position(), Vec3::zero());
  EXPECT_FLOAT_EQ(w.component<game::coindistance>("coin").distance, 20);
  // With 0 no car is selected and nothing is measured, so the distance keeps its last value of 20;
  // any of the near cars would have made it 5.
  game::mainmanu::forcar = 0;
  w.step(1, 0.1f);
  EXPECT_FLOAT_EQ(w.component<game::coindistance>("coin").distance, 20) << "no car: nothing at all";
  EXPECT_EQ(w.object("coin").transform().position(), Vec3::zero());
}

// Level 6: the magnet on the centre line at z = 20, five coins on it from z = 25. A car driving
// past them 4.5 m to the side collects them only with the magnet on.
TEST(CoinPull, CoinsBesideTheCarAreCollectedOnlyWithTheMagnet) {
  // The run with the magnet goes first and may leave the static flag on, so the second run also
  // depends on a new world starting with it off.
  for (const bool magnet : {true, false}) {
    SCOPED_TRACE(magnet ? "with the magnet" : "without");
    sdtest::DriveWorld w({.level = 6});
    w.settle();
    const float pickup = w.where("level6/magnet").z;
    if (magnet) {
      w.place({0, 0.6f, pickup});
      w.step(2);
      ASSERT_EQ(game::carcoin::c, 1);
      EXPECT_FALSE(w.object("level6/magnet").active_self());
    }
    // Both runs set off from this same spot beyond the pick-up, so the magnet is the only
    // difference between them.
    w.place({4.5f, 0.6f, pickup + 2});
    w.pedal("gas").pressing = true;
    // Ten units beyond coin4, so the car has left all five coins behind before they are counted.
    const float past = w.where("level6/coins/coin4").z + 10;
    ASSERT_TRUE(w.run_until([&] { return w.pose().position().z > past; }, 20));
    EXPECT_NEAR(w.pose().position().x, 4.5f, 1) << "driven past, not over them";
    // Five coins at 20 each make 100.
    EXPECT_EQ(game::gameplay::coin_coint, magnet ? 100 : 0);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(w.object("level6/coins/coin" + std::to_string(i)).active_self(), !magnet) << i;
  }
}

}  // namespace
