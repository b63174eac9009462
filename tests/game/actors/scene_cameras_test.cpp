// The cameras as the scenes place them: the menu's turntable while a car is chosen, the finish
// camera gliding in after the finish, the follow camera behind the level-complete panel.

#include <gtest/gtest.h>

#include <string>

#include "game/menu/mainmanu.h"
#include "platform/render/render_components.h"
#include "platform/window/scene_view.h"
#include "tests/game/driving/drive_world.h"
#include "tests/game/menu/menu_world.h"

namespace {

float facing(const sd::Transform& cam, sd::Vec3 at) { return sd::dot(cam.forward(), (at - cam.position()).normalized()); }

TEST(SceneCameras, TheCarPanelTurnsTheShowroomOnItsTurntable) {
  sdtest::MenuWorld w;
  const sd::Camera* still = sd::window::main_camera(*w);
  ASSERT_NE(still, nullptr);
  w.menu().maintocar();
  w.step();
  const sd::Camera* turntable = sd::window::main_camera(*w);
  ASSERT_EQ(turntable, &w.component<sd::Camera>("Canvas/car_panel/turntable"));
  const sd::Transform& cam = turntable->transform();
  const sd::Vec3 centre = w.object("Showroom/turntable_centre").transform().position();
  const sd::Vec3 car = w.object("Showroom/car1").transform().position();
  const sd::Vec3 a = cam.position();
  w.run_for(1);
  const sd::Vec3 b = cam.position();
  EXPECT_GT(facing(cam, centre), 0.9999f);
  // 40 degrees a second about the vertical through the car, at the same height and radius.
  const sd::Vec3 ra = a - centre, rb = b - centre;
  EXPECT_NEAR(ra.y, rb.y, 1e-3f);
  EXPECT_NEAR(ra.length(), rb.length(), 1e-3f);
  const float turned = std::acos(std::clamp(sd::dot(sd::Vec3{ra.x, 0, ra.z}.normalized(), sd::Vec3{rb.x, 0, rb.z}.normalized()), -1.0f, 1.0f));
  EXPECT_NEAR(turned * sd::math::kRadToDeg, 40, 1);
  EXPECT_GT((a - car).length(), 5) << "outside the car";
  w.menu().cartomode();
  w.step();
  EXPECT_EQ(sd::window::main_camera(*w), still) << "the still view again";
}

// Drives the nose into level 1's finish, the intro's flight put aside.
double enter_finish(sdtest::DriveWorld& w) {
  w.object("mode1/start_cam").set_active(false);
  w.settle();
  const sd::Vec3 finish = w.where("level1/finish");
  w.place({finish.x, 0.6f, finish.z - 2.5f});
  w.step();
  EXPECT_TRUE(w.play().brk->pressing);
  return w->time().time;
}

TEST(SceneCameras, TheFinishCameraGlidesInFacingTheCar) {
  sdtest::DriveWorld w;
  const double t0 = enter_finish(w);
  ASSERT_TRUE(w.run_until([&] { return w.shown("car1/car/lastcamera"); }, 2));
  EXPECT_LT(w->time().time - t0, 1.1);
  EXPECT_EQ(sd::window::main_camera(*w), &w.component<sd::Camera>("car1/car/lastcamera"));
  const sd::Transform& cam = w.object("car1/car/lastcamera").transform();
  auto goal = [&] { return w.where("car1/car/finish_point"); };
  float gap = (cam.position() - goal()).length();
  EXPECT_GT(gap, 10) << "it starts high behind the car";
  for (int i = 0; i < 60; ++i) {
    w.step();
    const float now = (cam.position() - goal()).length();
    EXPECT_LT(now, gap);
    gap = now;
    // Turned toward the car, then moved: the car stays in the middle of the view.
    EXPECT_GT(facing(cam, w.where("car1/car/look")), 0.995f);
  }
  w.run_for(4);
  EXPECT_LT((cam.position() - goal()).length(), 0.1f) << "at its place beside the car";
}

TEST(SceneCameras, TheLevelCompleteViewFollowsTheChosenCar) {
  for (const int car : {1, 3}) {
    SCOPED_TRACE(car);
    sdtest::DriveWorld w({.car = car});
    const double t0 = enter_finish(w);
    ASSERT_TRUE(w.run_until([&] { return w.shown(w.panel("cmplt_panel")); }, 8));
    EXPECT_GE(w->time().time - t0, 7);
    w.step();
    const std::string view = w.panel("cmplt_panel/view_cam");
    EXPECT_EQ(sd::window::main_camera(*w), &w.component<sd::Camera>(view));
    const sd::Transform& cam = w.object(view).transform();
    const sd::Transform& look = w.object(w.body_path() + "/look").transform();
    EXPECT_LT((cam.position() - look.transform_point({-6, 1.6f, 5.5f})).length(), 1e-3f);
    EXPECT_GT(facing(cam, look.position()), 0.9999f);
  }
}

}  // namespace
