// The minimap: the flat track line through the path's points, the camera and icon over the
// chosen car, the image turned with it; and the marker stepping through its three anchors.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/menu/mainmanu.h"
#include "game/race/path.h"
#include "platform/render/render_components.h"
#include "tests/support/test_world.h"

namespace {

// Five path points at different heights, four cars, the camera and icon high above.
constexpr const char* kMinimap = R"({"objects": [
  {"name": "car1", "position": [1, 0, 1]}, {"name": "car2", "position": [20, 3, 40], "rotation": [0, 90, 0]},
  {"name": "car3", "position": [3, 0, 3]}, {"name": "car4", "position": [4, 0, 4]},
  {"name": "cam", "position": [0, 300, 0]}, {"name": "icon", "position": [0, 8, 0]},
  {"name": "img"},
  {"name": "track", "components": [
     {"type": "LineRenderer", "start_width": 3, "end_width": 5},
     {"type": "path", "player1": "car1", "player2": "car2", "player3": "car3", "player4": "car4",
      "minimap_cam": "cam", "icone": "icon", "raw_img": "img"}],
   "children": [{"name": "a", "position": [0, 0, 0]}, {"name": "b", "position": [0, 12, 50]},
                {"name": "c", "position": [30, -3, 90]}, {"name": "d", "position": [60, 7, 120]},
                {"name": "e", "position": [60, 1, 200]}]}
]})";

// Five points give six positions because the last point is stored twice. The scene heights 0, 12,
// -3, 7 and 1 are all replaced by kHeight, while x and z are kept.
TEST(Minimap, TheLineRunsFlatThroughThePointsAndEndsOnTheLastTwice) {
  struct Case {
    int mode;
    float width;
  };
  // Modes 2 and 1 set both widths to 20 and 10. Mode 0 leaves the scene's 3 and 5, which differ
  // from each other so that an overwrite of either would show.
  for (const Case c : {Case{2, 20}, Case{1, 10}, Case{0, 3}}) {
    SCOPED_TRACE(c.mode);
    sdtest::TestWorld w;
    // The mode is a static, set before the scene loads so that it is in place when the path
    // component first runs.
    game::mainmanu::formod = c.mode;
    w.load_text(kMinimap);
    w.step();
    const auto& line = w.component<sd::LineRenderer>("track");
    // This has to be fatal, since the loop below indexes six entries.
    ASSERT_EQ(line.positions.size(), 6u);
    const float xz[][2] = {{0, 0}, {0, 50}, {30, 90}, {60, 120}, {60, 200}, {60, 200}};
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(line.positions[i], (sd::Vec3{xz[i][0], game::path::kHeight, xz[i][1]})) << i;
    }
    EXPECT_FLOAT_EQ(line.start_width, c.width);
    EXPECT_FLOAT_EQ(line.end_width, c.mode == 0 ? 5 : c.width) << "no mode: the scene's widths stay";
  }
}

// Only x and z come from the car. car2 stands at height 3, yet the camera stays at 300 and the
// icon at 8.
TEST(Minimap, CameraAndIconFollowTheChosenCarAtTheirOwnHeights) {
  sdtest::TestWorld w;
  game::mainmanu::formod = 2;
  game::mainmanu::forcar = 2;
  w.load_text(kMinimap);
  w.step();
  EXPECT_EQ(w.object("cam").transform().position(), (sd::Vec3{20, 300, 40}));
  EXPECT_EQ(w.object("icon").transform().position(), (sd::Vec3{20, 8, 40}));
  // The image keeps its x, y and w and takes the car rotation's y as its z.
  const sd::Quat car = w.object("car2").transform().rotation();
  const sd::Quat img = w.object("img").transform().rotation();
  // The image starts unrotated, so putting the car's y in its z gives (0, 0, y, 1), which has
  // length sqrt(y² + 1) and is then normalised. For the 90 degree turn y is about 0.707 and n
  // about 1.225, so z is about 0.577 and w about 0.816.
  const float n = std::sqrt(car.y * car.y + 1);
  EXPECT_NEAR(img.z, car.y / n, 1e-5f);
  EXPECT_NEAR(img.w, 1 / n, 1e-5f);

  w.object("car2").transform().set_position({-5, 40, 7});  // over a hill
  // The car that was not chosen moves far away as well, so following the wrong one would show at
  // once.
  w.object("car1").transform().set_position({99, 0, 99});
  w.step();
  EXPECT_EQ(w.object("cam").transform().position(), (sd::Vec3{-5, 300, 7}));
  EXPECT_EQ(w.object("icon").transform().position(), (sd::Vec3{-5, 8, 7}));

  // 0 matches none of the four cars, so the camera keeps its last place even though car2 moves on.
  game::mainmanu::forcar = 0;
  w.object("car2").transform().set_position({70, 0, 70});
  w.step(3);
  EXPECT_EQ(w.object("cam").transform().position(), (sd::Vec3{-5, 300, 7})) << "no car chosen: it stays";
}

// The anchors differ in rotation as well as position, by 10 degrees a step, so the test can tell
// whether the marker copies both.
constexpr const char* kMarker = R"({"objects": [
  {"name": "a1", "position": [0, 1, 10]}, {"name": "a2", "position": [0, 1, 14], "rotation": [0, 10, 0]},
  {"name": "a3", "position": [0, 1, 18], "rotation": [0, 20, 0]},
  {"name": "arrow", "components": [{"type": "arrowposition", "arrow": "arrow", "arrow1": "a1", "arrow2": "a2", "arrow3": "a3"}]}
]})";

TEST(Marker, StepsThroughItsAnchorsEveryHalfSecondOfGameTime) {
  sdtest::TestWorld w;
  w.load_text(kMarker);
  w.step(1, 0.001f);  // starts at (almost) 0
  struct At {
    double time;
    const char* anchor;
  };
  // The times lie 0.05 s on either side of a switch, which leaves room for the 0.01 s steps. A
  // full round takes 1.5 s: 2.05 is 0.55 into the second round and so at a2, and 3.05 is 0.05 into
  // the third and so at a1.
  const At cycle[] = {{0.45, "a1"}, {0.55, "a2"}, {0.95, "a2"}, {1.05, "a3"}, {1.45, "a3"},
                      {1.55, "a1"}, {2.05, "a2"}, {3.05, "a1"}};
  for (const At& a : cycle) {
    while (w->time().time < a.time) w.step(1, 0.01f);
    const sd::Transform& anchor = w.object(a.anchor).transform();
    EXPECT_EQ(w.object("arrow").transform().position(), anchor.position()) << a.time;
    // A quaternion and its negative are the same rotation, hence the absolute value. Neighbouring
    // anchors 10 degrees apart give about 0.996, well below the limit.
    EXPECT_GT(std::fabs(sd::dot(w.object("arrow").transform().rotation(), anchor.rotation())), 0.99999f) << a.time;
  }
  // Time standing still holds the marker where it is.
  w->set_time_scale(0);
  // These frames add up to 2 s. Had they counted, the marker would be at 5.05, which falls on a2
  // and not on a1.
  w.step(200, 0.01f);
  EXPECT_EQ(w.object("arrow").transform().position(), w.object("a1").transform().position());
  w->set_time_scale(1);
  w.step(50, 0.01f);  // 3.55
  EXPECT_EQ(w.object("arrow").transform().position(), w.object("a2").transform().position());
}

}  // namespace
