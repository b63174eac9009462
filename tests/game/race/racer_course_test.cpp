// The glide along the waypoints: move, two-step turn, advance, end of course, and what a
// disabled racer keeps.

#include <gtest/gtest.h>

#include <array>

#include "game/actors/rotate.h"
#include "game/race/car1.h"
#include "game/race/car2.h"
#include "game/race/car3.h"
#include "game/race/car4.h"
#include "game/race/carplayer.h"
#include "game/race/waypoint_racer.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "tests/game/race/racer_scene.h"
#include "tests/support/test_world.h"

namespace {

using racertest::RacerSetup;

// Each test calls load first, which fills the world and sets racer. The world owns the racer, so
// the pointer is valid only while w lives.
class RacerCourse : public ::testing::Test {
 protected:
  void load(const RacerSetup& r) {
    w.load_text(racertest::racer_scene(r));
    // The lookup uses the base type, so the same fixture serves car1 and car3.
    racer = w.object("car").get_component<game::waypoint_racer>();
    ASSERT_NE(racer, nullptr);
  }
  sd::Transform& car() { return w.object("car").transform(); }
  std::array<bool, 4> spinners() {
    std::array<bool, 4> on{};
    for (int i = 0; i < 4; ++i) on[i] = w.component<game::rotate>("car/wheel" + std::to_string(i + 1)).enabled();
    return on;
  }
  bool kinematic() { return w.component<sd::Rigidbody>("car").is_kinematic; }

  sdtest::TestWorld w;
  game::waypoint_racer* racer = nullptr;
};

constexpr std::array<bool, 4> kAllOn{true, true, true, true};
constexpr std::array<bool, 4> kAllOff{false, false, false, false};

TEST_F(RacerCourse, ASingleWaypointIsReachedWithoutOvershootAndEndsTheCourse) {
  RacerSetup r;
  r.way = {{{0, 0, 10}, {}}};
  // This is how near counts as arrived. Nine frames leave the car 1 unit away, which is more than
  // 0.5, and the tenth brings it onto the waypoint.
  r.distance = 0.5f;
  r.goal = {0, 0, 50};
  load(r);
  EXPECT_EQ(spinners(), kAllOff);  // as saved, until the racer starts

  w.step();
  EXPECT_NEAR(car().position().z, 1, 1e-4f);  // Δt × Speed
  EXPECT_EQ(spinners(), kAllOn);
  EXPECT_FALSE(kinematic());

  w.step(8);  // 9 units: still 1 away
  EXPECT_EQ(spinners(), kAllOn);
  w.step();
  EXPECT_NEAR(car().position().z, 10, 1e-4f);
  EXPECT_TRUE(kinematic());
  EXPECT_EQ(spinners(), kAllOff);

  w.step(20);
  EXPECT_EQ(car().position(), (sd::Vec3{0, 0, 10}));
  // The index does not move past the last waypoint. Arrival shows in the body turning kinematic
  // and the spinners stopping.
  EXPECT_EQ(racer->count, 0);
  EXPECT_EQ(spinners(), kAllOff);

  // Arrived, it still ranks itself every frame.
  for (float* d : {&game::car2::distance, &game::car3::distance, &game::car4::distance, &game::carplayer::distance})
    *d = 100;
  w.step();
  // The car rests at z 10 and the goal is at z 50, hence 40. The other distances are 100, so it
  // ranks first until the player's drops to 10.
  EXPECT_FLOAT_EQ(game::car1::distance, 40);
  EXPECT_EQ(w.component<sd::TextMesh>("car/label").text, "1");
  game::carplayer::distance = 10;
  w.step();
  EXPECT_EQ(w.component<sd::TextMesh>("car/label").text, "2");
}

TEST_F(RacerCourse, AWaypointReachedInAFrameIsLeftBehindAndTheNextUsedFromTheNextFrame) {
  RacerSetup r;
  // The first leg is half a unit, shorter than the one unit covered in a frame, so the move has to
  // be cut off at the waypoint. The second leg takes three whole frames.
  r.way = {{{0, 0, 0.5f}, {}}, {{3, 0, 0.5f}, {}}, {{3, 0, 10}, {}}};
  load(r);

  w.step();  // stops on the first waypoint rather than cutting the corner
  EXPECT_NEAR(car().position().z, 0.5f, 1e-5f);
  EXPECT_NEAR(car().position().x, 0, 1e-5f);
  EXPECT_EQ(racer->count, 1);

  w.step();
  EXPECT_NEAR(car().position().x, 1, 1e-4f);
  EXPECT_NEAR(car().position().z, 0.5f, 1e-4f);
  EXPECT_EQ(racer->count, 1);
  // These two frames bring x from 1 to 3, where the second waypoint is reached and the index moves
  // on.
  w.step(2);
  EXPECT_EQ(racer->count, 2);
  EXPECT_FALSE(kinematic());  // the last waypoint is still far
}

TEST_F(RacerCourse, TheTurnKeepsOnlyTheBlendsXAndTakesTheRestFromTheWaypoint) {
  RacerSetup r;
  // The fraction is the frame time times the speed, 30 / 60.
  r.speed = 30;  // blend fraction 0.5 a frame
  r.way = {{{0, 0, 100}, {40, 90, 0}}};
  load(r);
  const sd::Quat way = w.object("way/w0").transform().rotation();

  w.step();
  const sd::Quat half = sd::math::blend(sd::Quat::identity(), way, 0.5f);
  // After one frame y, z and w are already the waypoint's, and only x is still halfway. Repeating
  // this brings x home as well, which the 30 further frames check.
  const sd::Quat want = sd::Quat::from_components(half.x, way.y, way.z, way.w);
  const sd::Quat got = car().rotation();
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
  EXPECT_NEAR(got.w, want.w, 1e-5f);

  w.step(30);
  EXPECT_LT(sd::math::angle_between(car().rotation(), way), 0.01f);
}

TEST_F(RacerCourse, ADisabledRacerHoldsEverythingAndResumesWhereItWas) {
  RacerSetup r;
  r.type = "car3";
  // Three waypoints lie on the start, and each takes one frame to be passed, so the index is 3
  // after three frames. The fourth frame is the first to move towards z 50.
  r.way = {{{0, 0, 0}, {}}, {{0, 0, 0}, {}}, {{0, 0, 0}, {}}, {{0, 0, 50}, {}}};
  r.goal = {0, 0, -10};
  load(r);
  game::car1::distance = 100;
  w.step(4);  // past index 2: car3 now runs at 45
  ASSERT_EQ(racer->count, 3);
  ASSERT_EQ(racer->Speed, 45);
  const sd::Vec3 at = car().position();
  const float distance = game::car3::distance;
  const std::string text = w.component<sd::TextMesh>("car/label").text;

  racer->set_enabled(false);  // rammed
  w.component<game::rotate>("car/wheel1").set_enabled(false);
  // A rival's distance and the goal change while the racer is off, so an update that still ran
  // would show in the distance or the label.
  game::car1::distance = 0;
  w.object("goal").transform().set_position({0, 0, 500});
  w.step(30);
  EXPECT_EQ(car().position(), at);
  EXPECT_EQ(game::car3::distance, distance);
  EXPECT_EQ(w.component<sd::TextMesh>("car/label").text, text);

  racer->set_enabled(true);
  w.step();
  EXPECT_EQ(racer->count, 3);  // the course is not restarted
  EXPECT_EQ(racer->Speed, 45);
  // One frame at 45 covers 0.75 units from where it was held.
  EXPECT_NEAR(car().position().z, at.z + 45.0f / 60.0f, 1e-4f);
  // This wheel was switched off by hand above. It stays off because the racer turns its spinners
  // on only when it first starts.
  EXPECT_FALSE(w.component<game::rotate>("car/wheel1").enabled());  // start does not run again
  EXPECT_NE(game::car3::distance, distance);
}

}  // namespace
