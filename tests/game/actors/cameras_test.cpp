// The follow, glide and turntable cameras and the roadside fire, on small scenes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/actors/CamFollow.h"
#include "game/actors/CameraaaRotatee.h"
#include "game/actors/camerafollow.h"
#include "game/actors/firelook.h"
#include "game/menu/mainmanu.h"
#include "tests/support/test_world.h"

namespace {

using sd::Vec3;

// Loads a small JSON scene into a new world, selects a car through the static
// game::mainmanu::forcar where the component depends on it, steps the world and compares the
// resulting transforms. Most checks are tables of cases, each with its own world, so a moved
// camera does not carry over. forcar is shared by all worlds and outlives them, so tests of
// components that read it set it before stepping. Positions are compared axis by axis within a
// tolerance.
void expect_near(Vec3 got, Vec3 want, float within = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, within);
  EXPECT_NEAR(got.y, want.y, within);
  EXPECT_NEAR(got.z, want.z, within);
}

// Forward of `t` points at `at`.
void expect_facing(const sd::Transform& t, Vec3 at) {
  // Both vectors have length 1, so the limit allows about 0.8 degrees of error. `at` must differ
  // from the position, or there is no direction to compare.
  EXPECT_GT(sd::dot(t.forward(), (at - t.position()).normalized()), 0.9999f);
}

// Four targets, each turned another way; car k's target sits at (10k, 0, 0).
std::string follow_scene(const std::string& fields) {
  // `fields` goes straight after offsetPosition, so it is either empty or starts with a comma.
  return R"({"objects": [
    {"name": "t1", "position": [10, 0, 0]},
    {"name": "t2", "position": [20, 0, 0], "rotation": [0, 180, 0]},
    {"name": "t3", "position": [30, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
    {"name": "t4", "position": [40, 0, 0]},
    {"name": "cam", "position": [1, 1, 1], "components": [{"type": "camerafollow",
      "target": ["t1", "t2", "t3", "t4"], "offsetPosition": [0, 2, -5])" +
         fields + "}]}]}";
}

// For car 2 the half turn sends the offset's z of -5 to +5, giving (20, 2, 5). In world space car
// 3's turn and scale are ignored: (30, 0, 0) plus (0, 2, -5). Cars 0 and 5 have no element in the
// four targets, so the camera keeps its place at (1, 1, 1) and its rotation.
TEST(CameraFollow, PlacesAndTurnsByTheSelectedCarsTarget) {
  struct Case {
    const char* what;
    int car;
    std::string fields;
    Vec3 at;
    bool turned;
  } const cases[] = {
      // Car 3's target (element 2): turned 90 degrees and scaled 2, so (0, 2, -5) in its own
      // axes is 10 behind along its rotated z (world -x) and 4 up.
      {"self space, car 3", 3, "", {20, 4, 0}, true},
      {"self space, car 2 turned round", 2, "", {20, 2, 5}, true},
      {"world space, car 3", 3, R"(, "offsetPositionSpace": "world")", {30, 2, -5}, true},
      {"no turn", 1, R"(, "lookAt": false)", {10, 2, -5}, false},
      {"no car selected", 0, "", {1, 1, 1}, false},
      {"car 5", 5, "", {1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sdtest::TestWorld w;
    w.load_text(follow_scene(c.fields));
    game::mainmanu::forcar = c.car;
    w.step();
    const sd::Transform& cam = w.object("cam").transform();
    expect_near(cam.position(), c.at);
    if (c.turned)
      expect_facing(cam, w.object("t" + std::to_string(c.car)).transform().position());
    else
      EXPECT_EQ(cam.rotation(), sd::Quat::identity());
  }
}

TEST(CameraFollow, FollowsLateInTheFrameAfterTheTargetMoved) {
  sdtest::TestWorld w;
  // A spinner on the target moves it during the frame's updates; the camera still lands behind it.
  w.load_text(R"({"objects": [
    {"name": "cam", "components": [{"type": "camerafollow", "target": ["t1", "t1", "t1", "t1"],
      "offsetPosition": [0, 0, -5]}]},
    {"name": "t1", "components": [{"type": "rotate", "rotateY": true, "rotateSpeed": 90}]}]})");
  game::mainmanu::forcar = 1;
  w.step();
  // The step turns the target 90 degrees about y, which takes (0, 0, -5) to (-5, 0, 0). A camera
  // placed before the spin would still be at (0, 0, -5), and it is listed first in the scene to
  // provoke just that.
  expect_near(w.object("cam").transform().position(), {-5, 0, 0});
}

std::string glide_scene(const std::string& fields) {
  // The camera starts at the origin, glides toward "point" at z = 10 and looks at "car" at z = 50.
  // `fields` has to start with a comma here too.
  return R"({"objects": [
    {"name": "car", "position": [0, 0, 50]},
    {"name": "point", "position": [0, 0, 10]},
    {"name": "cam", "components": [{"type": "CamFollow")" +
         fields + "}]}]}";
}

// The step is the size of the gain times distance times time: 1 * 10 * 0.1 = 1 for a gain of 1 or
// -1, and 3 * 10 / 3 = 10 for the huge frame, which lands on the point itself. Without either
// object the camera neither moves nor turns.
TEST(CamFollow, GlidesByTheGainTimesTheDistanceAndNeverPastThePoint) {
  struct Case {
    const char* what;
    std::string fields;
    float dt;
    Vec3 at;
    bool turned;
  } const cases[] = {
      // d = 10, gain 3, a tenth of a second: 3 units closer.
      {"a frame", R"(, "Car": "car", "FollowObject": "point")", 0.1f, {0, 0, 3}, true},
      {"a gain of 1", R"(, "Car": "car", "FollowObject": "point", "FollowSpeed": 1)", 0.1f, {0, 0, 1}, true},
      {"a negative gain glides the same", R"(, "Car": "car", "FollowObject": "point", "FollowSpeed": -1)", 0.1f,
       {0, 0, 1}, true},
      {"a huge frame stops at the point", R"(, "Car": "car", "FollowObject": "point")", 1.0f / 3, {0, 0, 10}, true},
      {"no car", R"(, "FollowObject": "point")", 0.1f, {0, 0, 0}, false},
      {"no follow point", R"(, "Car": "car")", 0.1f, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sdtest::TestWorld w;
    w.load_text(glide_scene(c.fields));
    // Starts the camera looking along +x, so facing the car has to be the component's work and an
    // untouched rotation can be recognised.
    w.object("cam").transform().set_rotation(sd::Quat::euler({0, 90, 0}));
    w.step(1, c.dt);
    const sd::Transform& cam = w.object("cam").transform();
    expect_near(cam.position(), c.at);
    // The absolute value is needed in the second branch because a quaternion and its negative are
    // the same rotation.
    if (c.turned)
      expect_facing(cam, {0, 0, 50});
    else
      EXPECT_GT(std::fabs(sd::dot(cam.rotation(), sd::Quat::euler({0, 90, 0}))), 0.99999f) << "nothing at all";
  }
}

TEST(CamFollow, AtThePointItStaysPut) {
  sdtest::TestWorld w;
  w.load_text(glide_scene(R"(, "Car": "car", "FollowObject": "point")"));
  w.object("cam").transform().set_position({0, 0, 10});
  w.step(10, 1.0f / 3);
  // A tolerance of 0: with no distance left, ten large steps must add no drift at all.
  expect_near(w.object("cam").transform().position(), {0, 0, 10}, 0);
}

TEST(Turntable, CirclesTheCentreAtFortyDegreesASecondFacingIt) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [
    {"name": "centre", "position": [0, 1, 0]},
    {"name": "cam", "position": [0, 3, -10], "components": [{"type": "CameraaaRotatee", "target": "centre"}]}]})");
  w.step(1, 0);  // start: turned toward the centre
  expect_facing(w.object("cam").transform(), {0, 1, 0});
  w.object("centre").transform().set_position({50, 0, 0});  // the centre was copied at start
  w.step(9, 0.25f);  // 2.25 s: 90 degrees about +y takes (0, 3, -10) to (-10, 3, 0)
  const sd::Transform& cam = w.object("cam").transform();
  expect_near(cam.position(), {-10, 3, 0});
  expect_facing(cam, {0, 1, 0});
  // At the test's 40 degrees a second, the 30 steps below would add 300 degrees if the camera
  // ignored the time scale. `cam` is a reference, so the last check reads the current position.
  w->set_time_scale(0);
  w.step(30, 0.25f);
  expect_near(cam.position(), {-10, 3, 0});
}

TEST(Firelook, FlamesAndCrackleOnlyBelowAHundredUnits) {
  struct Case {
    float distance;
    bool shown;
  } const cases[] = {{99.9f, true}, {100, false}, {150, false}, {0, true}};
  // The limit is strict: 99.9 shows the fire and exactly 100 hides it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    sdtest::TestWorld w;
    w.load_text(R"({"objects": [
      {"name": "c1", "position": [0, 0, 500]}, {"name": "c2", "position": [0, 0, 500]},
      {"name": "c3", "position": [0, 0, 500]}, {"name": "c4", "position": [0, 0, 500]},
      {"name": "torch", "components": [{"type": "firelook", "cr1": "c1", "cr2": "c2", "cr3": "c3", "cr4": "c4",
        "par": "torch/fire", "snd": "torch/crackle"}],
       "children": [{"name": "fire", "active": false}, {"name": "crackle", "active": false}]}]})");
    game::mainmanu::forcar = 2;
    // The torch stands at the origin, so x is the distance. The other cars stay 500 away, so
    // measuring the wrong one would give 500 and hide the fire.
    w.object("c2").transform().set_position({c.distance, 0, 0});
    w.step();
    EXPECT_EQ(w.object("torch/fire").active_self(), c.shown);
    EXPECT_EQ(w.object("torch/crackle").active_self(), c.shown);
    EXPECT_FLOAT_EQ(w.component<game::firelook>("torch").distance, c.distance);
    // At distance 0 there is no direction to face.
    if (c.distance > 0) expect_facing(w.object("torch").transform(), {c.distance, 0, 0});
  }
}

// This scene gives no "snd", so the component also has to run without a crackle object.
TEST(Firelook, WithNoCarSelectedTheLastDistanceHolds) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [
    {"name": "c1", "position": [0, 0, 40]}, {"name": "c2"}, {"name": "c3"}, {"name": "c4"},
    {"name": "torch", "components": [{"type": "firelook", "cr1": "c1", "cr2": "c2", "cr3": "c3", "cr4": "c4",
      "par": "fire"}]},
    {"name": "fire", "active": false}]})");
  game::mainmanu::forcar = 0;
  w.step();
  EXPECT_TRUE(w.object("fire").active_self()) << "0 before the first measurement: shown";
  game::mainmanu::forcar = 1;
  w.step();
  EXPECT_FLOAT_EQ(w.component<game::firelook>("torch").distance, 40);
  // At 400 the fire would go out if car 1 were still measured; with 7 selected, the 40 from the
  // step before must stand and keep it lit.
  w.object("c1").transform().set_position({0, 0, 400});
  game::mainmanu::forcar = 7;
  w.step();
  EXPECT_FLOAT_EQ(w.component<game::firelook>("torch").distance, 40);
  EXPECT_TRUE(w.object("fire").active_self());
}

}  // namespace
