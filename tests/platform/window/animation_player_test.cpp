// Animation sets played from animator parameters.

#include "platform/window/animation_player.h"

#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/scene/json_io.h"
#include "tests/support/test_world.h"

namespace {

// Plays a three-state animation set on a wing and checks which state holds and where the wing
// stands. SetUp adds the set before loading the scene that names it, then sets `armed`, since the
// third state would otherwise hold from the start. Tests flip bools on the animator, and run()
// steps the world and then the player for each frame. state_of gives the state's place in the
// list, or -1 when none holds.
class Animation : public ::testing::Test {
 protected:
  void SetUp() override {
    sd::Value v;
    std::string err;
    ASSERT_TRUE(sd::parse_json(R"({"states": [
        {"when": "up", "euler": [-30, 0, 0], "position": [0, 1, 0], "time": 0.5},
        {"when": "down", "euler": [0, 0, 0], "time": 0.5},
        {"when": "!armed", "scale": [2, 2, 2]}]})", "test", v, err)) << err;
    w->assets().add(sd::Asset{"animation", "spoiler", v.as_object()});
    w.load_text(R"({"objects": [{"name": "wing", "position": [0, 2, 0],
        "components": [{"type": "Animator", "controller": "spoiler"}]}]})");
    anim().set_bool("armed", true);
  }
  sd::Animator& anim() { return w.component<sd::Animator>("wing"); }
  sd::Transform& wing() { return w.object("wing").transform(); }
  void run(float seconds) {
    // The small slack keeps rounding in the summed frame times from adding an extra frame.
    for (float t = 0; t < seconds - 1e-6f; t += sdtest::kFrame) {
      w.step();
      player.update(*w);
    }
  }
  sdtest::TestWorld w;
  sd::window::AnimationPlayer player;
};

TEST_F(Animation, StatesBlendFromTheRestPoseAndWaitTheirTime) {
  run(0.2f);
  EXPECT_EQ(player.state_of(anim()), -1);
  EXPECT_FLOAT_EQ(wing().local_position().y, 2) << "no state holds: the pose stays";

  anim().set_bool("up", true);
  run(0.25f);
  EXPECT_EQ(player.state_of(anim()), 0);
  EXPECT_GT(wing().local_position().y, 1.1f);
  EXPECT_LT(wing().local_position().y, 1.9f) << "half way through the blend";
  run(0.5f);
  EXPECT_NEAR(wing().local_position().y, 1, 1e-4) << "positions are local values, not offsets";
  // The state's -30 degrees reads back as 330.
  EXPECT_NEAR(wing().local_euler_angles().x, 330, 1e-3);

  // The game sets both bools and never clears them: the states take turns, each for its time.
  anim().set_bool("down", true);
  // `up` has already held for 0.75 of its 0.5 seconds, so `down` can take over straight away.
  run(0.1f);
  EXPECT_EQ(player.state_of(anim()), 1);
  // That makes 0.6 seconds for `down`, past its own 0.5, so the turn passes back to `up`.
  run(0.5f);
  EXPECT_EQ(player.state_of(anim()), 0);
  EXPECT_GT(wing().local_position().y, 1.5f) << "down went back to the rest height; up blends down from there";
  EXPECT_LT(wing().local_position().y, 2.0f);
}

TEST_F(Animation, NegatedConditionsAndTimeScaleZero) {
  anim().set_bool("armed", false);
  run(0.1f);
  EXPECT_EQ(player.state_of(anim()), 2);
  EXPECT_FLOAT_EQ(wing().local_scale().x, 2) << "no time: it snaps";

  anim().set_bool("armed", true);
  anim().set_bool("up", true);
  w->set_time_scale(0);
  // A full second of frames is still stepped, twice what `up` needs to reach height 1.
  run(1);
  EXPECT_FLOAT_EQ(wing().local_position().y, 2) << "paused game time: no progress";
}

}  // namespace
