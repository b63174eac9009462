// The driving-camera switch: the chase camera to begin with, the interior camera on the
// visible camera button (a touch, C or the pad's Y), and a switch made during a ramp flight
// honoured when the view comes back.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/vehicle/boost.h"
#include "tests/game/vehicle/boost_world.h"

namespace {

using sdtest::BoostWorld;

// The three cameras a test compares with w.view(), which returns the one being drawn from.
struct Views {
  const sd::Camera* chase;
  const sd::Camera* inside;
  const sd::Camera* ramp;
};

Views views(BoostWorld& w) {
  // The chase camera hangs under the scene's root, while the other two hang under the car's body
  // and so move with it.
  return {w.camera(w.root() + "/rc_camera"), w.camera(w.body_path() + "/in_cam"),
          w.camera(w.body_path() + "/ramp_pivot/main_cam")};
}

// Car 4 is tried next to car 1 because the boost component sets up its chase camera differently.
TEST(CameraSwitch, TheSceneStartsWithTheChaseCamera) {
  for (const int car : {1, 4}) {
    SCOPED_TRACE(car);
    BoostWorld w({.car = car});
    game::boost& b = w.boost();
    EXPECT_EQ(game::boost::cam_count, 0);
    EXPECT_EQ(w.view(), views(w).chase);
    EXPECT_TRUE(b.rc_camera->enabled());
    EXPECT_FALSE(b.in_cam->active_self());
    EXPECT_FALSE(b.cam2_btn->active_self());
    EXPECT_FALSE(b.main_cam->active_self());
    EXPECT_FALSE(b.flam->active_self());
    EXPECT_TRUE(b.cam1_btn->active_self());
  }
}

struct Press {
  const char* how;
  std::function<void(BoostWorld&)> press;
};

const Press kPresses[] = {
    {"touch", [](BoostWorld& w) {
       // The name is picked once, before the finger goes down, so that down and up aim at the same
       // control. It has to be the active button, since touch() fails for a control that is not
       // drawn.
       const std::string button = w.boost().cam1_btn->active_self() ? "cam1_btn" : "cam2_btn";
       w.touch(w.control(button), true);
       w.touch(w.control(button), false);
     }},
    {"key c", [](BoostWorld& w) {
       w.key("c", true);
       w.key("c", false);
     }},
    {"pad y", [](BoostWorld& w) {
       w.pad("y", true);
       w.pad("y", false);
     }},
};

TEST(CameraSwitch, TheVisibleButtonSwitchesToTheInteriorCameraAndBack) {
  for (const Press& p : kPresses) {
    SCOPED_TRACE(p.how);
    BoostWorld w;
    game::boost& b = w.boost();
    const Views v = views(w);
    p.press(w);
    EXPECT_EQ(game::boost::cam_count, 1);
    EXPECT_EQ(w.view(), v.inside);
    EXPECT_FALSE(b.rc_camera->enabled());
    EXPECT_TRUE(b.cam2_btn->active_self());
    EXPECT_FALSE(b.cam1_btn->active_self());
    w.step(3);
    EXPECT_EQ(w.view(), v.inside) << "the interior camera rides with the car";
    p.press(w);
    EXPECT_EQ(game::boost::cam_count, 0);
    EXPECT_EQ(w.view(), v.chase);
    EXPECT_FALSE(b.in_cam->active_self());
    EXPECT_TRUE(b.cam1_btn->active_self());
    EXPECT_FALSE(b.cam2_btn->active_self());
  }
}

// Presses during the flight change which view comes next, not the one on screen. One press turns
// chase into inside or inside into chase, and two cancel out.
TEST(CameraSwitch, ASwitchDuringAFlightIsHonouredWhenTheViewComesBack) {
  struct Case {
    const char* name;
    bool inside_before;  // the interior camera in use when the car reaches the ramp
    int presses;         // camera button presses during the flight
    bool inside_after;
  } const cases[] = {
      {"chase, switched in", false, 1, true},
      {"inside, switched out", true, 1, false},
      {"inside, untouched", true, 0, true},
      {"chase, twice", false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoostWorld w;
    game::boost& b = w.boost();
    const Views v = views(w);
    // Entry 1 of kPresses is the C key, which does not depend on where a button is drawn.
    // Reordering that table would change what this test presses.
    if (c.inside_before) kPresses[1].press(w);
    w.place({0, 0.6f, 95});
    w.settle();
    w.pedal("gas").pressing = true;
    ASSERT_TRUE(w.run_until([&] { return b.trig == 1; }, 10));
    EXPECT_EQ(w.view(), v.ramp);
    EXPECT_FALSE(b.rc_camera->enabled());
    EXPECT_FALSE(b.in_cam->active_self());
    for (int i = 0; i < c.presses; ++i) kPresses[1].press(w);
    EXPECT_EQ(w.view(), v.ramp) << "the ramp camera stays in front";
    // Expected true in the first case alone. An interior camera that was in use before the ramp is
    // hidden for the flight and comes back afterwards.
    EXPECT_EQ(b.in_cam->active_self(), c.presses > 0 && c.inside_after) << "a switch to the interior shows it at once";
    ASSERT_TRUE(w.run_until([&] { return b.trig == 0; }, 5));
    // The view is checked a little after trig falls back to 0, which gives the ramp camera time to
    // go off.
    w.run_for(0.35f);
    EXPECT_FALSE(b.main_cam->active_self());
    EXPECT_EQ(w.view(), c.inside_after ? v.inside : v.chase);
    EXPECT_EQ(b.rc_camera->enabled(), !c.inside_after);
    EXPECT_EQ(b.in_cam->active_self(), c.inside_after);
  }
}

// cam_count is a class-level value and such values outlive a scene load, so a restart has to put
// it back to 0 itself. The component is looked up again after the restart, so that the checks read
// the one in the scene as it then is.
TEST(CameraSwitch, ARestartComesBackToTheChaseCamera) {
  BoostWorld w;
  kPresses[1].press(w);
  ASSERT_EQ(game::boost::cam_count, 1);
  w.play().restart();
  w.step(2);
  EXPECT_EQ(game::boost::cam_count, 0);
  EXPECT_TRUE(w.boost().rc_camera->enabled());
  EXPECT_FALSE(w.boost().in_cam->active_self());
}

}  // namespace
