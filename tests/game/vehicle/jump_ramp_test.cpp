// Jump ramps in the real levels: the car drives up the ramp in the physics world, the "jump"
// volume takes it off physics and carries it to the level's landing target over a gap that
// cannot be driven, and hands it back with a push.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/actors/rotate.h"
#include "game/menu/mainmanu.h"
#include "game/vehicle/boost.h"
#include "tests/game/driving/autopilot.h"
#include "tests/game/vehicle/boost_world.h"

namespace {

using sdtest::BoostWorld;

constexpr float kRampFoot = 95;  // level 1: the ramp rises from z 108 to 120, the gap ends at 150

// From rest a little before level 1's ramp, gas on until the volume takes the car.
bool up_the_ramp(BoostWorld& w) {
  w.place({0, 0.6f, kRampFoot});
  w.settle();
  w.pedal("gas").pressing = true;
  return w.run_until([&] { return w.boost().trig == 1; }, 10);
}

TEST(JumpRamp, CarriesTheCarToItsLandingTargetAndHandsItBack) {
  BoostWorld w;
  game::boost& b = w.boost();
  sd::GameObject& volume = w.object("level1/jump");
  const sd::Transform& target = *b.Way[0];
  ASSERT_TRUE(up_the_ramp(w));
  EXPECT_TRUE(w.rb().is_kinematic);
  EXPECT_TRUE(b.r->enabled());
  EXPECT_TRUE(b.main_cam->active_self());
  EXPECT_FALSE(b.rc_camera->enabled());
  EXPECT_EQ(w.view(), w.camera(w.body_path() + "/ramp_pivot/main_cam")) << "the ramp camera";

  const float step = static_cast<float>(b.Speed) * sdtest::kFrame;
  float longest = 0;
  int frames = 0;
  sd::Vec3 at = w.pose().position();
  while (b.trig == 1 && frames < 300) {
    w.step();
    ++frames;
    const float moved = (w.pose().position() - at).length();
    longest = std::max(longest, moved);
    at = w.pose().position();
  }
  EXPECT_LE(longest, step + 1e-3f) << "at most Speed x dt a frame";
  EXPECT_GT(longest, step * 0.99f);
  // Out of the volume just short of the target, level again and on the road's line.
  EXPECT_LT(sd::math::distance(w.pose().position(), target.position()), 2.5f);
  EXPECT_GT(sd::dot(w.pose().rotation(), target.rotation()), 0.999f);
  EXPECT_FALSE(w.rb().is_kinematic);
  EXPECT_FALSE(b.r->enabled());
  EXPECT_FALSE(volume.active_self()) << "each ramp works once";
  EXPECT_EQ(b.trig_count, 1);

  w.step(2);
  EXPECT_GT(sd::dot(w.rb().velocity(), w.pose().forward()), 35) << "the exit's push, 2,500,000 N for a step";
  w.run_for(0.25f);
  EXPECT_TRUE(b.main_cam->active_self());
  EXPECT_FALSE(b.rc_camera->enabled());
  w.run_for(0.05f);
  EXPECT_FALSE(b.main_cam->active_self()) << "0.3 s after the exit";
  EXPECT_TRUE(b.rc_camera->enabled());
  EXPECT_EQ(w.view(), w.camera(w.root() + "/rc_camera"));

  w.pedal("gas").pressing = false;
  w.pedal("brake").pressing = true;
  w.run_for(1.5f);
  EXPECT_GE(w.controller().grounded_wheels(), 3) << "landed";
  EXPECT_LT(std::abs(w.pose().position().x), 3) << "on the road";
  EXPECT_FALSE(w.shown(w.panel("fail_panel")));
}

TEST(JumpRamp, FiresOnceAndTheGapCannotBeDrivenWithoutIt) {
  BoostWorld w;
  game::boost& b = w.boost();
  ASSERT_TRUE(up_the_ramp(w));
  ASSERT_TRUE(w.run_until([&] { return b.trig == 0; }, 5));
  w.run_for(1);
  // Back before the ramp and up it the same way again, with no volume left to carry the car.
  w.place({0, 0.6f, kRampFoot});
  w.pedal("brake").pressing = false;
  w.pedal("gas").pressing = true;
  bool carried = false;
  const bool fell = w.run_until(
      [&] {
        carried = carried || b.trig == 1 || w.rb().is_kinematic;
        return w.shown(w.panel("fail_panel"));
      },
      15);
  EXPECT_FALSE(carried);
  EXPECT_TRUE(fell) << "the car falls into the gap; it stands at z " << w.pose().position().z;
}

TEST(JumpRamp, ALevelWithoutALandingTargetIgnoresTheVolume) {
  for (const int level : {0, 5}) {  // racing mode, and a level past the end of a short Way
    SCOPED_TRACE(level);
    BoostWorld w;
    game::boost& b = w.boost();
    b.Way.resize(4);  // every level has its target; here the array ends before level 5
    game::mainmanu::levelno = level;
    sd::GameObject& volume = w.object("level1/jump");
    w.place({0, 0.6f, kRampFoot});
    w.settle();
    w.pedal("gas").pressing = true;
    bool touched = false, changed = false;
    w.run_until(
        [&] {
          touched = touched || w.pose().position().z > 118;
          changed = changed || b.trig != 0 || w.rb().is_kinematic || b.r->enabled() || b.main_cam->active_self() ||
                    !b.rc_camera->enabled();
          return w.pose().position().y < -1;
        },
        10);
    EXPECT_TRUE(touched) << "the car went through the volume";
    EXPECT_FALSE(changed);
    EXPECT_TRUE(volume.active_self()) << "leaving it hides nothing";
    EXPECT_EQ(b.trig_count, 0);
  }
}

// Every carry of a drive through a level with the pedals: its longest step in a frame and
// where it let the car go.
struct Carry {
  float longest = 0;
  sd::Vec3 exit;
};

std::vector<Carry> drive_through(BoostWorld& w, int level) {
  sdtest::Autopilot pilot(w, "level" + std::to_string(level) + "/road");
  std::vector<Carry> carries;
  sd::GameObject& finish = w.object("level" + std::to_string(level) + "/finish");
  sd::Vec3 at = w.pose().position();
  for (int frame = 0; frame < 60 * 120 && finish.active_self(); ++frame) {
    const bool was = w.boost().trig == 1;
    pilot.drive();
    const bool is = w.boost().trig == 1;
    if (is && !was) carries.emplace_back();
    if (was) {
      carries.back().longest = std::max(carries.back().longest, (w.pose().position() - at).length());
      if (!is) carries.back().exit = w.pose().position();
    }
    at = w.pose().position();
    if (w.shown(w.panel("fail_panel"))) break;
  }
  EXPECT_FALSE(finish.active_self()) << "the finish was reached";
  return carries;
}

TEST(JumpRamp, EachLevelsRampsCarryTowardItsTargetsAndLevelFoursSecondTowardBoth) {
  struct Case {
    int level;
    std::vector<float> steps;  // longest step of each carry, in Speed x dt
    int lands_at_way, lands_at_way1;  // element whose target the last carry ends near, -1 none
  } const cases[] = {
      {2, {1}, 1, -1},
      {3, {1}, 2, -1},
      {4, {1, 2}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    BoostWorld w({.level = c.level});
    game::boost& b = w.boost();
    const std::vector<Carry> carries = drive_through(w, c.level);
    ASSERT_EQ(carries.size(), c.steps.size());
    const float step = static_cast<float>(b.Speed) * sdtest::kFrame;
    for (std::size_t i = 0; i < carries.size(); ++i) {
      EXPECT_GT(carries[i].longest, step * c.steps[i] * 0.97f) << "carry " << i;
      EXPECT_LT(carries[i].longest, step * c.steps[i] + 1e-3f) << "carry " << i;
    }
    const sd::Transform* target = c.lands_at_way >= 0 ? b.Way[static_cast<std::size_t>(c.lands_at_way)]
                                                      : b.Way1[static_cast<std::size_t>(c.lands_at_way1)];
    EXPECT_LT(sd::math::distance(carries.back().exit, target->position()), 3);
    EXPECT_FALSE(w.shown(w.panel("fail_panel")));
  }
}

}  // namespace
