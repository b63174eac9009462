// The levels-mode intro: creation steps, the flight along the waypoints, the aim at the
// chosen car and the hand-over to driving.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "game/intro/start.h"
#include "game/menu/mainmanu.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"
#include "tests/support/test_world.h"

namespace {

// Runs the start component on a small fixture scene and checks the camera at each stage: first
// frame, flight, arrival and skip. Each test calls load first, which builds a new world, sets the
// chosen car and level in mainmanu and finds the component; the test then adjusts waypoints or
// speed and steps frame by frame. Arrival and the skip handler must leave the same end state, so
// both are checked by expect_handed_over.
std::string fixture() {
  std::ifstream in(std::string(SD_FIXTURES_DIR) + "/intro/fly_through.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Intro : public ::testing::Test {
 protected:
  // The shared values are set after the world resets them and before the first frame.
  // A fresh world each time.
  void load(int forcar, int levelno = 1) {
    // Replacing the world destroys the previous one, so pointers and references into it are dead.
    // The intro pointer is set again below; w() must not be used before the first load.
    world_.emplace();
    w().load_text(fixture());
    game::mainmanu::forcar = forcar;
    game::mainmanu::levelno = levelno;
    intro = &w().component<game::start>("start_cam");
  }
  bool shown(const std::string& path) { return w().object(path).active_self(); }
  sd::Transform& cam() { return w().object("start_cam").transform(); }
  // How closely the camera faces the point: 1 when straight at it.
  float facing(const std::string& point) {
    // Both vectors have unit length, so the dot product is the cosine of the angle between them; a
    // result above 0.9999 means the aim is off by less than about 0.8 degrees.
    const sd::Vec3 to = (w().object(point).transform().position() - cam().position()).normalized();
    return dot(cam().forward(), to);
  }
  void expect_handed_over(int levelno) {
    EXPECT_FALSE(intro->mov);
    EXPECT_FALSE(shown("intro_ui"));
    EXPECT_TRUE(shown("driving_ui"));
    EXPECT_TRUE(w().component<sd::Camera>("driving_cam").enabled());
    EXPECT_FALSE(shown("start_cam"));
    EXPECT_FALSE(shown("sounds/intro"));
    // The parity of the level picks the one sound that takes over: level 4 shows the even one and
    // hides the odd one, and level 0 counts as even.
    EXPECT_EQ(shown("sounds/even"), levelno % 2 == 0);
    EXPECT_EQ(shown("sounds/odd"), levelno % 2 != 0);
    EXPECT_TRUE(w().component<sd::Animator>("brake_light").get_bool("Idling"));
    EXPECT_TRUE(w().component<sd::Animator>("spoiler").get_bool("Idling"));
  }
  // Replaces the component's waypoint list with objects of the current world, so it has to follow
  // load and come before the first step.
  void use_way(std::initializer_list<const char*> points) {
    intro->Way.clear();
    for (const char* p : points) intro->Way.push_back(&w().object(p).transform());
  }

  sdtest::TestWorld& w() { return *world_; }

  std::optional<sdtest::TestWorld> world_;
  game::start* intro = nullptr;
};

TEST_F(Intro, CreationHidesThePositionsStartsTheSoundAndShowsTheChosenCarsCompanion) {
  // 0 and 5 lie outside the four cars: no companion may be shown and the camera must keep its
  // saved rotation, while the flight and the sound start as usual.
  for (int forcar : {1, 2, 3, 4, 0, 5}) {
    SCOPED_TRACE("car " + std::to_string(forcar));
    load(forcar);
    const sd::Quat saved = cam().rotation();
    w().step();
    for (int i = 1; i <= 4; ++i) {
      EXPECT_FALSE(shown("position" + std::to_string(i)));
      EXPECT_EQ(shown("cars/b" + std::to_string(i)), i == forcar);
    }
    EXPECT_TRUE(shown("sounds/intro"));
    EXPECT_TRUE(w().component<sd::AudioSource>("sounds/intro").is_playing());
    EXPECT_TRUE(intro->mov);
    EXPECT_EQ(intro->count, 0);  // whatever the scene saved
    if (forcar >= 1 && forcar <= 4)
      EXPECT_GT(facing("cars/look" + std::to_string(forcar)), 0.9999f);
    else
      EXPECT_EQ(cam().rotation(), saved);  // no car: the orientation stays
  }
}

TEST_F(Intro, FliesTheChainFacingTheCarEveryFrameThenHandsOver) {
  load(3, 4);  // car 3's look-at point lies behind the start: the camera flies away from it
  const float step = sdtest::kFrame * 10;
  int frames = 0;
  // The frame count lets the loop begin whatever the flag holds before the first step; from then
  // on the flag decides.
  while (intro->mov || frames == 0) {
    const sd::Vec3 before = cam().position();
    const int count = intro->count;
    w().step();
    ++frames;
    // The frame that hands over is left out of the checks below, since it need not move a full
    // step.
    if (!intro->mov) break;
    EXPECT_NEAR(sd::math::distance(before, cam().position()), step, 1e-4f) << "frame " << frames;
    EXPECT_GT(facing("cars/look3"), 0.9999f) << "frame " << frames;
    // At most one waypoint may be passed in a frame.
    EXPECT_LE(intro->count - count, 1);
    // Ends the test if the flight never arrives, where the loop would otherwise run for ever.
    ASSERT_LT(frames, 1000);
  }
  EXPECT_LT(sd::math::distance(cam().position(), w().object("route/p2").transform().position()), 0.5f + 1e-4f);
  EXPECT_EQ(intro->count, 2);
  // 30 units at 10 a second, less the corners cut within reach of each waypoint.
  EXPECT_GT(frames, 170);
  // The full 30 units would take 180 frames. The reach of 0.5 is worth 3 frames at a sixth of a
  // unit each, so three waypoints save up to about 9, which puts the count just above 170.
  EXPECT_LT(frames, 180);
  expect_handed_over(4);
}

TEST_F(Intro, ASingleWaypointHandsOverInTheFirstFrameWithinReach) {
  load(1);
  use_way({"route/p0"});
  intro->Speed = 60;  // one unit a frame; p0 is 10 away
  // After nine frames one unit is left, still more than the reach of 0.5. The tenth lands exactly
  // on the waypoint, which is why the final position can be compared without a tolerance.
  w().step(9);
  EXPECT_TRUE(intro->mov);
  EXPECT_FALSE(w().component<sd::Camera>("driving_cam").enabled());
  w().step();
  expect_handed_over(1);
  EXPECT_EQ(cam().position(), w().object("route/p0").transform().position());
}

TEST_F(Intro, StandingStillItStillTurnsAndPassesWaypointsAlreadyWithinReach) {
  struct Case {
    const char* what;
    int speed;
    float time_scale;
  } const cases[] = {{"Speed 0", 0, 1}, {"time scale 0", 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(2);
    w().object("route/p0").transform().set_position({0, 5, -20});  // on the camera
    // Both points are within 0.5 of the camera, so they count as reached without any movement. One
    // is passed per frame, giving 1 and then 2, and the count stays at 2 because the last waypoint
    // is out of reach.
    w().object("route/p1").transform().set_position({0.2f, 5, -20});
    intro->Speed = c.speed;
    w()->set_time_scale(c.time_scale);
    const sd::Vec3 at = cam().position();
    for (int expected : {1, 2, 2, 2}) {
      w().step();
      EXPECT_EQ(intro->count, expected);
    }
    EXPECT_EQ(cam().position(), at);
    EXPECT_GT(facing("cars/look2"), 0.9999f);
    EXPECT_TRUE(intro->mov);
  }
}

TEST_F(Intro, SkipInMidFlightHandsOverWhereTheCameraIs) {
  for (int levelno : {1, 2, 0, 29}) {
    SCOPED_TRACE("level " + std::to_string(levelno));
    load(4, levelno);
    w().step(30);
    const sd::Vec3 at = cam().position();
    ASSERT_TRUE(intro->mov);
    // The handler is looked up by its registered names and not called as a C++ method, so the test
    // also fails if the registration is lost.
    const sd::HandlerInfo* skip = sd::Registry::instance().find("start")->handler("skip");
    ASSERT_NE(skip, nullptr);
    skip->call(*intro, 0);
    expect_handed_over(levelno);
    EXPECT_EQ(cam().position(), at);
    // The extra frames show that nothing keeps moving the camera once the flight has been skipped.
    w().step(30);
    EXPECT_EQ(cam().position(), at);
    skip->call(*intro, 0);  // again: nothing changes
    expect_handed_over(levelno);
  }
}

}  // namespace
