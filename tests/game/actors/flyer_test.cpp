// The waypoint flyer on small loops.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/actors/plane.h"
#include "tests/support/test_world.h"

namespace {

using sd::Vec3;

// Start and waypoints are the corners of a 10-unit square at height 10, so each leg can be checked
// by hand. The way text is pasted in as raw JSON, brackets included, and fields lands right behind
// it, so it has to begin with a comma.
std::string flyer_scene(const std::string& way, const std::string& fields = "") {
  return R"({"objects": [
    {"name": "start", "position": [0, 10, 0], "rotation": [0, 0, 0]},
    {"name": "w0", "position": [10, 10, 0], "rotation": [0, 90, 0]},
    {"name": "w1", "position": [10, 10, 10], "rotation": [0, 0, 0]},
    {"name": "w2", "position": [0, 10, 10], "rotation": [0, 270, 0]},
    {"name": "flyer", "position": [0, 10, 0], "components": [{"type": "plane", "Speed": 5, "Speed1": 2, "Distance": 1,
      "start_point": "start", "Way": )" +
         way + fields + "}]}]}";
}

void expect_near(Vec3 got, Vec3 want, float within = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, within);
  EXPECT_NEAR(got.y, want.y, within);
  EXPECT_NEAR(got.z, want.z, within);
}

TEST(Flyer, FliesAtItsSpeedAndTurnsTowardTheWaypoint) {
  sdtest::TestWorld w;
  w.load_text(flyer_scene(R"(["w0", "w1", "w2"])"));
  // One frame of 0.1 s moves the flyer by Speed, 5 x 0.1 = 0.5 units, and turns it by Speed1, 2 x
  // 0.1 = 0.2 of the way to its target.
  w.step(1, 0.1f);
  const sd::Transform& f = w.object("flyer").transform();
  expect_near(f.position(), {0.5f, 10, 0});
  // A blend of a fifth of the way from facing +z to facing +x.
  const sd::Quat want = sd::math::blend(sd::Quat::identity(), sd::Quat::euler({0, 90, 0}), 0.2f);
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  EXPECT_GT(std::fabs(sd::dot(f.rotation(), want)), 0.99999f);
  EXPECT_EQ(w.component<game::plane>("flyer").count, 0);
}

TEST(Flyer, OnArrivalTheNextWaypointCountsFromTheNextFrame) {
  sdtest::TestWorld w;
  w.load_text(flyer_scene(R"(["w0", "w1", "w2"])"));
  auto& p = w.component<game::plane>("flyer");
  w.step(18, 0.1f);  // 9 units: within 1 of w0
  EXPECT_EQ(p.count, 1);
  expect_near(w.object("flyer").transform().position(), {9, 10, 0});
  w.step(1, 0.1f);
  // Now toward w1 at (10, 10, 10): half a unit along the line from (9, 10, 0).
  const Vec3 d = Vec3{1, 0, 10}.normalized() * 0.5f;
  expect_near(w.object("flyer").transform().position(), Vec3{9, 10, 0} + d);
}

TEST(Flyer, AfterTheLastWaypointItIsPutBackAtTheStart) {
  struct Case {
    const char* way;
    // The first leg takes 9 / 0.5 = 18 frames. The second starts at (9, 10, 0), not at w0, so it
    // is sqrt(101) = 10.05 long; the 9.05 to fly need 19 more frames, 37 in all.
    int frames;  // at 0.1 s until within 1 of the last waypoint
  } const cases[] = {
      {R"(["w0"])", 18},
      {R"(["w0", "w1"])", 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    sdtest::TestWorld w;
    w.load_text(flyer_scene(c.way));
    auto& p = w.component<game::plane>("flyer");
    // Stopping one frame short pins the return to the very frame of arrival.
    w.step(c.frames - 1, 0.1f);
    EXPECT_NE(w.object("flyer").transform().position(), Vec3(0, 10, 0));
    w.step(1, 0.1f);
    EXPECT_EQ(p.count, 0);
    expect_near(w.object("flyer").transform().position(), {0, 10, 0}, 0);
    EXPECT_EQ(w.object("flyer").transform().rotation(), sd::Quat::identity());
    w.step(1, 0.1f);
    expect_near(w.object("flyer").transform().position(), {0.5f, 10, 0});  // toward w0 again
  }
}

TEST(Flyer, AHugeFrameStopsAtTheWaypoint) {
  sdtest::TestWorld w;
  w.load_text(flyer_scene(R"(["w0", "w1"])", R"(, "Distance": 0)"));
  w.step(1, 1.0f / 3);
  w->set_time_scale(20);
  // At scale 20 this frame lasts 6.67 s and is worth 33 units, with only 8.33 left to w0. The move
  // is cut off at the waypoint, which counts as reached even with a Distance of 0.
  w.step(1, 1.0f / 3);
  expect_near(w.object("flyer").transform().position(), {10, 10, 0}, 0);
  EXPECT_EQ(w.component<game::plane>("flyer").count, 1);
}

}  // namespace
