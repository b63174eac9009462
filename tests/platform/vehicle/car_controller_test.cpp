// The arcade car on flat ground: pace, braking, steering, the speedometer, wheel contact,
// triggers on the road, the scene-file car and determinism.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/physics/physics_world.h"
#include "platform/scene/registry.h"
#include "platform/vehicle/camera_rig.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/pedal_button.h"
#include "platform/vehicle/wheel_collider.h"
#include "tests/platform/physics/physics_helpers.h"
#include "tests/support/test_world.h"

namespace {

using sdtest::EventLog;
using sdtest::log_on;
using Events = std::vector<std::string>;

// Drives a car through simulated pedals and checks its speed, heading, position and wheel contact
// after stepping the world frame by frame. The fixture loads a flat scene and lets the car settle;
// tests then set `pressing` on pedals, which holds until cleared, and read the result from the
// controller and the transform. Stopping and Steering run one body over a table of pedals. The
// DriveScene tests load a scene file from the asset folder instead, and the last test steps two
// worlds in lockstep and compares every pose.
constexpr const char* kAssets = SD_FIXTURES_DIR "/physics";

// Heading in degrees in (-180, 180], positive toward +x.
float heading(const sd::Transform& t) {
  const float y = t.euler_angles().y;
  // An angle of 350 becomes -10, so a slight drift toward -x reads as a small negative number that
  // can be compared with 0 or multiplied by a side. Exactly 180 stays 180.
  return y > 180 ? y - 360 : y;
}

class Car : public ::testing::Test {
 protected:
  // Call this before car(), body() or pedal(), which look objects up in the loaded scene. Extra
  // objects are passed as JSON that begins with a comma, as the trigger pad test does.
  void load(const std::string& extra = "") {
    w.load_text(sdtest::flat_scene(3000, extra));
    w.run_for(1.0f);  // settle on the suspension
  }
  sd::CarController& car() { return w.component<sd::CarController>("car"); }
  sd::Transform& body() { return w.object("car").transform(); }
  sd::PedalButton& pedal(const std::string& role) { return w.component<sd::PedalButton>("controls/" + role); }
  // Seconds of frames until `done` holds, or -1 past `max_seconds`.
  float time_until(const std::function<bool()>& done, float max_seconds) {
    // The condition is tested before each step, so one that already holds gives 0 without moving
    // the world.
    for (float t = 0; t < max_seconds; t += sdtest::kFrame) {
      if (done()) return t;
      w.step();
    }
    return -1;
  }
  // Leaves the car rolling at the first frame's speed at or above the target, with the gas
  // released. The 30 second limit turns a car that cannot get there into a failure instead of an
  // endless loop.
  void reach(float kmh) {
    pedal("gas").pressing = true;
    ASSERT_GE(time_until([&] { return car().speed() >= kmh; }, 30), 0);
    pedal("gas").pressing = false;
  }

  sdtest::TestWorld w{kAssets};
};

TEST_F(Car, GasTakesItFromRestTo100KmhInFiveToSevenSeconds) {
  load();
  pedal("gas").pressing = true;
  // The limit of 10 lies above the allowed 7, so a slightly slow car still reports its real time;
  // a timeout gives -1 and fails the lower bound.
  const float t = time_until([&] { return car().speed() >= 100; }, 10);
  EXPECT_GE(t, 5);
  EXPECT_LE(t, 7);
  EXPECT_NEAR(body().position().x, 0, 0.01f);  // straight on flat ground
}

TEST_F(Car, TopSpeedSettlesBetween160And220Kmh) {
  load();
  pedal("gas").pressing = true;
  w.run_for(30);
  const float top = car().speed();
  // Five more seconds must change the speed by no more than 1 km/h, which shows that it has
  // levelled off and is not still climbing through the allowed range.
  w.run_for(5);
  EXPECT_GE(top, 160);
  EXPECT_LE(top, 220);
  EXPECT_NEAR(car().speed(), top, 1);
  EXPECT_EQ(car().grounded_wheels(), 4);
}

struct StopCase {
  const char* name;
  const char* pedal;  // none: coasting
  float max_seconds;
};

class Stopping : public Car, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Stopping, From100KmhStopsInTime) {
  load();
  reach(100);
  // The null check has to come first: pedal() takes a std::string, and building one from a null
  // pointer is undefined behaviour.
  if (GetParam().pedal) pedal(GetParam().pedal).pressing = true;
  // Held on, the brake would go on to reverse the car, so the test is `<=` on a signed speed: a
  // step that jumps past zero still counts as stopped.
  const float t = time_until([&] { return car().speed() <= 0.5f; }, 60);
  // Needed beside the upper bound, because the -1 of a timeout would pass that one.
  EXPECT_GE(t, 0);
  EXPECT_LE(t, GetParam().max_seconds);
  EXPECT_NEAR(heading(body()), 0, 5);
}

// The last argument names each run after its case, as in
// Pedals/Stopping.From100KmhStopsInTime/Brake; googletest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Pedals, Stopping,
                         ::testing::Values(StopCase{"Brake", "brake", 4}, StopCase{"Handbrake", "handbrake", 8},
                                           StopCase{"Coasting", nullptr, 40}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(Car, CoastingSlowsWithoutStoppingAtOnce) {
  load();
  reach(100);
  w.run_for(3);
  EXPECT_LT(car().speed(), 95);
  EXPECT_GT(car().speed(), 60);
}

struct TurnCase {
  const char* pedal;
  float side;  // +1: toward +x
};

class Steering : public Car, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Steering, TurnsTheHeadingTowardItsSide) {
  load();
  reach(40);
  // reach() let go of the gas, so it is pressed again to keep the car under power through the
  // turn.
  pedal("gas").pressing = true;
  pedal(GetParam().pedal).pressing = true;
  w.run_for(1.5f);
  // Multiplying by the side lets one check serve both directions: a left turn to -30 times -1
  // gives 30. A run long enough to turn past half a circle would flip the sign, since heading()
  // folds at 180.
  EXPECT_GT(heading(body()) * GetParam().side, 20);
  EXPECT_GT(body().position().x * GetParam().side, 2);
  EXPECT_GT(car().steer_angle() * GetParam().side, 5);
  EXPECT_EQ(car().grounded_wheels(), 4);
  pedal(GetParam().pedal).pressing = false;
  w.run_for(1.0f);
  // Compared exactly: the steering has to come back to zero itself, not just near it.
  EXPECT_EQ(car().steer_angle(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, Steering, ::testing::Values(TurnCase{"left", -1}, TurnCase{"right", 1}),
                         [](const auto& tc) { return std::string(tc.param.pedal); });

TEST_F(Car, BrakeFromRestReversesWithANegativeSpeedAndReleasingItComesToRest) {
  load();
  EXPECT_NEAR(car().speed(), 0, 0.05f);
  const float z0 = body().position().z;
  pedal("brake").pressing = true;
  w.run_for(3);
  EXPECT_LT(car().speed(), -15);
  // max_reverse_speed is a positive size while reversing reads as negative, hence the minus; 1
  // km/h of overshoot is allowed.
  EXPECT_GE(car().speed(), -car().max_reverse_speed - 1);
  EXPECT_LT(body().position().z, z0 - 5);
  pedal("brake").pressing = false;
  w.run_for(8);
  EXPECT_NEAR(car().speed(), 0, 0.05f);
}

TEST_F(Car, TheSpeedometerIgnoresFallingAndTheWheelsKnowTheyAreInTheAir) {
  load();
  ASSERT_EQ(car().grounded_wheels(), 4);
  body().set_position({0, 20, 0});
  // At 9.81 m/s² this gives about 7.8 m/s downward after a drop of some 3 m, so the car is still
  // well clear of the ground.
  w.run_for(0.8f);
  auto& rb = w.component<sd::Rigidbody>("car");
  // Without a real fall the zero on the speedometer would prove nothing.
  ASSERT_LT(rb.velocity().y, -5);
  EXPECT_NEAR(car().speed(), 0, 0.1f);
  EXPECT_EQ(car().grounded_wheels(), 0);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(car().wheel(i)->is_grounded());
  w.run_for(4);
  EXPECT_EQ(car().grounded_wheels(), 4);
  EXPECT_NEAR(car().speed(), 0, 0.05f);
}

TEST_F(Car, AThinTriggerPadOnTheRoadLeavesAllFourWheelsOnTheRoad) {
  // The pad's box spans heights 0 to 0.05 and z 25 to 35, so it lies on the road across the car's
  // path.
  load(R"(, {"name": "pad", "position": [0, 0.025, 30], "components": [
      {"type": "BoxCollider", "size": [10, 0.05, 10], "is_trigger": true}]})");
  const float ride_height = body().position().y;
  pedal("gas").pressing = true;
  int steps_over_pad = 0;
  for (int i = 0; i < 600 && body().position().z < 45; ++i) {
    w.step();
    const sd::Vec3 p = car().wheel(2)->transform().position();
    // Keeps to z 25.5 to 34.5, half a metre inside the pad's edges, so the ray below cannot miss
    // it at the rim.
    if (std::fabs(p.z - 30) > 4.5f) continue;
    ++steps_over_pad;
    // The pad really is under the wheel: a ray that sees triggers finds it.
    sd::RaycastHit hit;
    ASSERT_TRUE(w->system<sd::PhysicsWorld>()->raycast(p, {0, -1, 0}, 2, &hit, true));
    ASSERT_EQ(hit.collider->game_object().name(), "pad");
    ASSERT_EQ(car().grounded_wheels(), 4);
    // Wheels resting on the pad would lift the body by up to 0.05, well beyond this tolerance.
    ASSERT_NEAR(body().position().y, ride_height, 0.01f);
  }
  // Guards against a run that never reached the pad, in which the checks in the loop would all
  // have been skipped.
  EXPECT_GT(steps_over_pad, 10);
}

TEST(DriveScene, TheSceneFileCarDrivesThroughTheGateOnceWithEventsOnBothSides) {
  sdtest::TestWorld w(kAssets);
  std::vector<std::string> errors;
  // The streamed errors.front() is evaluated only when the load fails, so the empty list of a good
  // load is not touched.
  ASSERT_TRUE(w->load_scene_now("drive", &errors)) << errors.front();
  auto& car = w.component<sd::CarController>("car");
  auto& gate = log_on(w.object("gate"));
  auto& driver = log_on(w.object("car"));

  // As the script runner and the input router do: the pedal found by its role.
  sd::PedalButton* gas = sd::find_pedal(*w, "gas");
  ASSERT_NE(gas, nullptr);
  // Pressing the found pedal moves the car only if it is the very one the controller reads.
  EXPECT_EQ(gas, car.gas);
  gas->pressing = true;

  float t = 0;
  for (; t < 20 && w.object("car").transform().position().z < 150; t += sdtest::kFrame) w.step();
  EXPECT_LT(t, 20);
  EXPECT_GT(car.speed(), 100);
  // Comparing whole lists fixes both the order and the count, so a second enter from another
  // collider of the car would fail.
  EXPECT_EQ(gate.events, (Events{"trigger_enter car", "trigger_exit car"}));
  EXPECT_EQ(driver.events, (Events{"trigger_enter gate", "trigger_exit gate"}));
}

TEST(DriveScene, TheChaseCameraSitsBehindAndAboveTheCarAndFollowsItsTurns) {
  sdtest::TestWorld w(kAssets);
  ASSERT_TRUE(w->load_scene_now("drive"));
  w.step();
  auto& rig = w.component<sd::CameraRig>("camera");
  sd::Transform& cam = w.object("camera").transform();
  sd::Transform& car = w.object("car").transform();
  const sd::Vec3 offset = cam.position() - car.position();
  EXPECT_NEAR(offset.z, -rig.distance, 0.05f);
  EXPECT_NEAR(offset.y, rig.height, 0.05f);
  EXPECT_NEAR(cam.euler_angles().x, rig.pitch_angle, 0.1f);

  // The car swings round to face +x: the camera eases round behind it, not at once.
  car.set_rotation(sd::Quat::euler({0, 90, 0}));
  w.step();
  EXPECT_LT(cam.position().x, car.position().x - 0.0f + 1e-3f);
  // The camera began at -distance along z, so a gain of over a centimetre shows that it has
  // started to swing.
  EXPECT_GT(cam.position().z - car.position().z, -rig.distance + 0.01f);
  // The gap to its final place begins at distance times the square root of 2, about 1.41, so 1.5
  // leaves little room to swing wide.
  EXPECT_LT((cam.position() - (car.position() - sd::Vec3{rig.distance, -rig.height, 0})).length(), rig.distance * 1.5f);
  w.run_for(3);
  const sd::Vec3 settled = cam.position() - car.position();
  EXPECT_NEAR(settled.x, -rig.distance, 0.1f);
  EXPECT_NEAR(settled.z, 0, 0.1f);
  EXPECT_NEAR(cam.euler_angles().y, 90, 0.5f);
}

TEST(DriveScene, TheChaseCameraFallsBehindByNoMoreThanItsLagAtAnySpeed) {
  struct Case {
    float speed;  // m/s the target moves at
    float max_lag;
  };
  // The last case allows no lag at all: the camera must stay within 5 cm of its place in every
  // frame.
  for (const Case& c : {Case{10, 2.5f}, Case{60, 2.5f}, Case{90, 1}, Case{90, 0}}) {
    SCOPED_TRACE(c.speed);
    sdtest::TestWorld w(kAssets);
    ASSERT_TRUE(w->load_scene_now("drive"));
    w.step();
    auto& rig = w.component<sd::CameraRig>("camera");
    rig.max_lag = c.max_lag;
    sd::Transform& cam = w.object("camera").transform();
    sd::Transform& car = w.object("car").transform();
    float worst = 0;
    for (int i = 0; i < 120; ++i) {
      car.set_position(car.position() + sd::Vec3{0, 0, c.speed * sdtest::kFrame});
      w.step();
      const sd::Vec3 wanted = car.position() - sd::Vec3{0, -rig.height, rig.distance};
      // Keeps the worst frame, so a single late one fails even if the camera catches up
      // afterwards.
      worst = std::max(worst, (cam.position() - wanted).length());
    }
    EXPECT_LE(worst, c.max_lag + 0.05f);
  }
}

// The same pedal program twice, side by side in one process.
TEST(CarDeterminism, TheSameInputGivesTheSamePosesAtEveryStep) {
  // Loose bodies stacked in the car's path bring in contacts among several objects, where any
  // dependence on order would show up in the poses.
  const std::string crates = R"(, {"name": "crates", "children": [
      {"name": "c1", "position": [0.5, 0.5, 10], "components": [{"type": "Rigidbody", "mass": 20}, {"type": "BoxCollider"}]},
      {"name": "c2", "position": [-0.5, 0.5, 11], "components": [{"type": "Rigidbody", "mass": 20}, {"type": "BoxCollider"}]},
      {"name": "c3", "position": [0, 1.5, 10.5], "components": [{"type": "Rigidbody", "mass": 20}, {"type": "BoxCollider"}]}]})";
  sdtest::TestWorld a(kAssets), b(kAssets);
  a.load_text(sdtest::flat_scene(3000, crates));
  b.load_text(sdtest::flat_scene(3000, crates));
  // Depends on the frame number alone, so both worlds get equal input. Gas gives way to brake at
  // frame 240, neither is held from 330 to 400, and gas returns at 401.
  auto program = [](sdtest::TestWorld& w, int frame) {
    auto set = [&](const char* role, bool on) { w.component<sd::PedalButton>(std::string("controls/") + role).pressing = on; };
    set("gas", frame < 240 || frame > 400);
    set("right", frame > 150 && frame < 260);
    set("brake", frame >= 240 && frame < 330);
    set("left", frame > 300 && frame < 420);
    set("handbrake", frame > 380 && frame < 430);
  };
  const auto objects_a = a->objects_in_order();
  const auto objects_b = b->objects_in_order();
  // The loop pairs objects by index, so unequal lists would read past the end of the second one.
  ASSERT_EQ(objects_a.size(), objects_b.size());
  for (int frame = 0; frame < 600; ++frame) {
    program(a, frame);
    program(b, frame);
    a.step();
    b.step();
    for (std::size_t i = 0; i < objects_a.size(); ++i) {
      const sd::Transform& ta = objects_a[i]->transform();
      const sd::Transform& tb = objects_b[i]->transform();
      // Compared without tolerance, since a tiny difference can grow over later frames; the assert
      // stops at the first object and frame that differ.
      ASSERT_EQ(ta.position(), tb.position()) << objects_a[i]->path() << " at frame " << frame;
      ASSERT_EQ(ta.rotation(), tb.rotation()) << objects_a[i]->path() << " at frame " << frame;
    }
  }
  // The program did something: the car moved and hit the crates.
  EXPECT_GT((a.object("car").transform().position() - sd::Vec3{0, 0.3f, 0}).length(), 50);
  EXPECT_GT(a.object("crates/c3").transform().position().z - 10.5f, 0.5f);
}

}  // namespace
