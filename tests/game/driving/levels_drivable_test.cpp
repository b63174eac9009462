// Every level object can be driven with the pedals from the start gate to its finish; the
// first three also carry coins and a failure zone on the road.

#include <gtest/gtest.h>

#include <string>

#include "game/driving/gameplay.h"
#include "platform/core/game_object.h"
#include "tests/game/driving/autopilot.h"
#include "tests/game/driving/drive_world.h"

namespace {

using sdtest::DriveWorld;

// Objects below `root` with the tag, hidden ones too.
int tagged(sd::GameObject& root, const std::string& tag) {
  int n = root.compare_tag(tag) ? 1 : 0;
  for (sd::Transform* c : root.transform().children()) n += tagged(c->game_object(), tag);
  return n;
}

class Level : public ::testing::TestWithParam<int> {};

TEST_P(Level, DrivesFromTheStartGateToTheFinish) {
  const int n = GetParam();
  const std::string level = "level" + std::to_string(n);
  DriveWorld w({.level = n});
  sd::GameObject& root = w.object(level);
  EXPECT_EQ(tagged(root, "start"), 1);
  EXPECT_EQ(tagged(root, "Finish"), 1);
  EXPECT_GE(tagged(root, "fail"), 1) << "a net under the road at least";

  sdtest::Autopilot pilot(w, level + "/road");
  ASSERT_TRUE(pilot.has_road());
  auto& g = w.play();
  bool gate = false;
  // The finish zone hides itself when the car enters it. (The brake is no sign: the pilot
  // brakes too, after a ramp's push.)
  sd::GameObject& finish = w.object(level + "/finish");
  for (int frame = 0; frame < 60 * 120 && finish.active_self(); ++frame) {
    pilot.drive();
    gate = gate || !w.object("ui/w1").active_self();
    ASSERT_FALSE(w.shown(w.panel("fail_panel"))) << "failed at " << w.pose().position().x << ", "
                                                 << w.pose().position().z;
  }
  EXPECT_TRUE(gate) << "through the start gate";
  EXPECT_TRUE(g.brk->pressing) << "the game holds the brake";
  ASSERT_FALSE(finish.active_self()) << "the finish was not reached; the car stands at " << w.pose().position().x << ", "
                               << w.pose().position().z;
  // Hands off: the game holds the brake, which backs the car up once it stands.
  for (const char* p : {"gas", "left", "right"}) w.pedal(p).pressing = false;
  const int run = game::gameplay::coin_coint;
  w.run_for(7.1f);
  EXPECT_TRUE(w.shown(w.panel("cmplt_panel")));
  EXPECT_EQ(w.prefs("coins"), run);
  EXPECT_EQ(w.prefs("levels"), n + 1);
  if (n <= 3) {
    EXPECT_GE(run, 100) << "coins along the road";
    EXPECT_GE(tagged(root, "fail"), 2) << "a failure zone on the road besides the net";
  }
}

INSTANTIATE_TEST_SUITE_P(All, Level, ::testing::Range(1, 31),
                         [](const auto& p) { return "level" + std::to_string(p.param); });

}  // namespace
