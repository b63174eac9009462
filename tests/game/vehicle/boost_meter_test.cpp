// The boost meter and its button in the driving scene, pressed as a player presses them: a
// finger on the HUD's boost button, Shift or the pad's right shoulder.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/vehicle/boost.h"
#include "platform/audio/audio_source.h"
#include "platform/vehicle/camera_rig.h"
#include "tests/game/vehicle/boost_world.h"

namespace {

using sdtest::BoostWorld;

// One way to work the boost: hold(w, true) presses and hold(w, false) lets go, so a test can run
// the same checks for each input.
struct Held {
  const char* how;
  std::function<void(BoostWorld&, bool)> hold;
};

const Held kHolds[] = {
    {"finger", [](BoostWorld& w, bool on) { w.touch(w.control("boost"), on); }},
    {"shift", [](BoostWorld& w, bool on) { w.key("left shift", on); }},
    {"pad", [](BoostWorld& w, bool on) { w.pad("rightshoulder", on); }},
};

// Follows one full cycle: press, drain at 0.3 a second, cut-off below 0.1, refill at 0.1 a second,
// and a new press. While the button stays down, the refilled meter arms it again but does not fire
// it.
TEST(BoostMeter, HeldFromFullItDrainsToTheCutOffAndRefillsAfter) {
  for (const Held& h : kHolds) {
    SCOPED_TRACE(h.how);
    BoostWorld w;
    game::boost& b = w.boost();
    w.settle();
    ASSERT_FLOAT_EQ(b.img->fill, 1);
    h.hold(w, true);
    EXPECT_EQ(b.count, 1);
    EXPECT_TRUE(b.flam->active_self());
    EXPECT_TRUE(b.bost->is_playing());
    EXPECT_TRUE(w.anim(b.ani, "state1"));
    float last = b.img->fill;
    double held = 0;
    // The limit of 5 seconds ends the loop if the meter does not run out, and the check on the
    // held time then fails.
    while (b.count == 1 && held < 5) {
      w.step();
      held += sdtest::kFrame;
      // The frame that cuts the boost off is left out of the rate check.
      if (b.count == 1) {
        EXPECT_NEAR(last - b.img->fill, 0.3f * sdtest::kFrame, 1e-5) << "0.3 a second";
      }
      last = b.img->fill;
    }
    EXPECT_NEAR(held, 0.9 / 0.3, 0.03) << "about three seconds from full to below 0.1";
    // Cut off with the finger still down.
    EXPECT_LT(b.img->fill, 0.1f);
    EXPECT_EQ(b.cc, 0);
    EXPECT_FALSE(b.bt->interactable);
    EXPECT_FALSE(b.flam->active_self());
    EXPECT_FALSE(b.bost->is_playing());
    EXPECT_FALSE(w.anim(b.ani, "state2")) << "running dry sets state2 false, never true";
    // Refilling 0.1 a second takes it above 0.1 again; the held button does not fire again.
    int frames = 0;
    // A single drain step takes 0.3 of a frame time, so the fill is at most about that far below
    // 0.1. Refilling gives back 0.1 of a frame time per frame, so some three or four frames are
    // enough, well under the 10 allowed below.
    while (b.img->fill <= 0.1f && frames < 60) {
      EXPECT_FALSE(b.bt->interactable);
      w.step();
      ++frames;
    }
    EXPECT_LT(frames, 10) << "the last drain step took it only just below 0.1";
    EXPECT_EQ(b.cc, 1);
    EXPECT_TRUE(b.bt->interactable);
    last = b.img->fill;
    w.run_for(1);
    EXPECT_NEAR(b.img->fill - last, 0.1f, 2e-3);
    EXPECT_EQ(b.count, 0);
    EXPECT_FALSE(b.flam->active_self());
    // Letting go has to come first, because a press counts as new after a release.
    h.hold(w, false);
    // The next press fires.
    h.hold(w, true);
    EXPECT_EQ(b.count, 1);
    h.hold(w, false);
  }
}

// Half a second of boost takes 0.15 off a full meter and leaves 0.85, so it is the release that
// ends the boost and not the cut-off. Car 4 shows neither state because its camera animator is
// switched off.
TEST(BoostMeter, ReleasingAboveTheCutOffSetsState2ForCarsOneToThree) {
  struct Case {
    int car;
    bool state1, state2;
  } const cases[] = {{1, true, true}, {2, true, true}, {3, true, true}, {4, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.car);
    BoostWorld w({.car = c.car});
    game::boost& b = w.boost();
    w.touch(w.control("boost"), true);
    w.run_for(0.5f);
    w.touch(w.control("boost"), false);
    EXPECT_EQ(b.count, 0);
    EXPECT_FALSE(b.flam->active_self());
    EXPECT_FALSE(b.bost->is_playing());
    EXPECT_EQ(w.anim(b.ani, "state1"), c.state1);
    EXPECT_EQ(w.anim(b.ani, "state2"), c.state2);
    const float after = b.img->fill;
    w.run_for(1);
    EXPECT_NEAR(b.img->fill - after, 0.1f, 2e-3) << "refills while idle";
  }
}

// With time stopped the fill stays at 0.05, so the button cannot arm itself between the presses.
// The single step lets the component see the low fill and disarm before the first press.
TEST(BoostMeter, ADryButtonIgnoresPressesUntilTheMeterIsAboveTheCutOff) {
  BoostWorld w;
  game::boost& b = w.boost();
  w->set_time_scale(0);  // holds the meter still
  b.img->fill = 0.05f;
  w.step();
  EXPECT_FALSE(b.bt->interactable);
  for (const Held& h : kHolds) {
    SCOPED_TRACE(h.how);
    h.hold(w, true);
    EXPECT_EQ(b.count, 0);
    EXPECT_FALSE(b.flam->active_self());
    h.hold(w, false);
  }
}

// Below 0.1 disarms and above 0.1 arms, both strictly, so a fill of exactly 0.1 changes nothing.
// Both starting states are tried, since one alone could not tell "left as it was" from "set to
// that value".
TEST(BoostMeter, ExactlyTheCutOffLeavesTheArmingAsItWas) {
  for (const bool armed : {false, true}) {
    SCOPED_TRACE(armed);
    BoostWorld w;
    game::boost& b = w.boost();
    w->set_time_scale(0);
    b.img->fill = 0.1f;
    b.cc = armed ? 1 : 0;
    b.bt->interactable = armed;
    w.step(3);
    EXPECT_FLOAT_EQ(b.img->fill, 0.1f);
    EXPECT_EQ(b.cc, armed ? 1 : 0);
    EXPECT_EQ(b.bt->interactable, armed);
  }
}

// The halves show the rounding: 0.25 gives 2.5 and reads 2, while 0.35 gives 3.5 and reads 4.
// Stopped time keeps each fill where the case puts it.
TEST(BoostMeter, TheReadoutIsTheMeterTimesTenRoundedHalvesToEven) {
  struct Case {
    float fill;
    const char* text;
  } const cases[] = {{1, "XXBoostXX:-10d/t"}, {0.25f, "XXBoostXX:-2d/t"}, {0.35f, "XXBoostXX:-4d/t"},
                     {0.04f, "XXBoostXX:-0d/t"}, {0, "XXBoostXX:-0d/t"},   {0.66f, "XXBoostXX:-7d/t"}};
  BoostWorld w;
  game::boost& b = w.boost();
  w->set_time_scale(0);
  for (const Case& c : cases) {
    b.img->fill = c.fill;
    w.step();
    EXPECT_EQ(b.boost_txt->text, c.text) << c.fill;
  }
}

TEST(BoostMeter, TheUiKeepsTheMeterBetweenEmptyAndFull) {
  BoostWorld w;
  game::boost& b = w.boost();
  w.run_for(2);
  EXPECT_FLOAT_EQ(b.img->fill, 1) << "refilling a full meter";
  w.touch(w.control("boost"), true);
  // At 0.3 a second this lasts 1/300 of a second, so a longer frame would take the fill below zero
  // if nothing held it there.
  b.img->set_fill(0.001f);
  w.step();
  EXPECT_GE(b.img->fill, 0);
  EXPECT_EQ(b.count, 0);
}

// The yaw of each row turns the car, which shows that the push follows the car's heading and not a
// fixed world axis.
TEST(BoostPush, AlongTheCarsForwardAxisAndHarderForCarFour) {
  struct Case {
    int car;
    float yaw;
    int force;
  } const cases[] = {{1, 0, 12000}, {1, 90, 12000}, {4, 0, 17000}, {4, -90, 17000}};
  float kmh_car1 = 0, kmh_car4 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "car " << c.car << " yaw " << c.yaw);
    BoostWorld w({.car = c.car});
    game::boost& b = w.boost();
    EXPECT_EQ(b.shootspeedd, c.force);
    w.place({0, 0.6f, 30});
    w.pose().set_rotation(sd::Quat::euler({0, c.yaw, 0}));
    w.settle();
    const sd::Vec3 from = w.pose().position();
    w.touch(w.control("boost"), true);
    w.run_for(1);
    w.touch(w.control("boost"), false);
    const sd::Vec3 moved = w.pose().position() - from;
    const sd::Vec3 heading = sd::Quat::euler({0, c.yaw, 0}) * sd::Vec3::forward();
    // The heading has length 1, so the dot product is the distance travelled ahead and the length
    // of the cross product is the distance strayed from that line.
    EXPECT_GT(sd::dot(moved, heading), 3) << "pushed ahead with no pedal held";
    EXPECT_LT(sd::cross(moved, heading).length(), 0.3f) << "and straight";
    (c.car == 1 ? kmh_car1 : kmh_car4) = w.controller().speed();
  }
  // Each car has two rows and the later one overwrites the speed of the earlier. The force ratio
  // is 17000 to 12000, about 1.42, and 1.2 leaves room for losses.
  EXPECT_GT(kmh_car4, kmh_car1 * 1.2f);
}

// The boost component sets the camera up per car: cars 1 and 3 share one set of chase values and
// keep the animator, while car 4 gets values of its own and has the animator disabled.
TEST(BoostCarFour, NoCameraAnimationAndItsOwnChaseCamera) {
  struct Case {
    int car;
    bool animator_on;
    float distance, height, pitch;
  } const cases[] = {{1, true, 6.5f, 2.6f, 12}, {3, true, 6.5f, 2.6f, 12}, {4, false, 7.02f, 3.1f, 16.26f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.car);
    BoostWorld w({.car = c.car});
    game::boost& b = w.boost();
    ASSERT_NE(b.ani, nullptr);
    EXPECT_EQ(b.ani->enabled(), c.animator_on);
    EXPECT_FLOAT_EQ(b.cam_cntrl->distance, c.distance);
    EXPECT_FLOAT_EQ(b.cam_cntrl->height, c.height);
    EXPECT_FLOAT_EQ(b.cam_cntrl->pitch_angle, c.pitch);
    EXPECT_TRUE(w.anim(b.bost_ani, "right")) << "the label starts to the right";
  }
}

// Both ends are excluded: 1 and 8 give no shake, 1.01 and 7.99 do. The speed keeps its sign, so
// rolling back at 4 does not count as 4.
TEST(BoostLaunchShake, OnlyWithTheGasAndStrictlyBetweenOneAndEightKmh) {
  struct Case {
    bool gas;
    float kmh;
    bool shake;
  } const cases[] = {{true, 1, false},   {true, 1.01f, true}, {true, 4, true},  {true, 7.99f, true},
                     {true, 8, false},   {true, 0, false},    {false, 4, false}, {true, -4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gas << " " << c.kmh);
    BoostWorld w;
    game::boost& b = w.boost();
    w->set_time_scale(0);  // no physics step: the speed stays where the case puts it
    w.pedal("gas").pressing = c.gas;
    w.controller().speed_kmh = c.kmh;
    w.step();
    EXPECT_EQ(w.anim(b.ani, "shake"), c.shake);
  }
}

TEST(BoostLabel, TheMetersTouchSlidesTheLabelLeftAndBack) {
  BoostWorld w;
  game::boost& b = w.boost();
  EXPECT_FALSE(w.anim(b.bost_ani, "left"));
  w.touch(w.control("boost_meter"), true);
  EXPECT_TRUE(w.anim(b.bost_ani, "left"));
  EXPECT_EQ(b.count, 0) << "the meter is not the boost button";
  w.touch(w.control("boost_meter"), false);
  EXPECT_TRUE(w.anim(b.bost_ani, "right"));
}

}  // namespace

namespace {

// run_for counts a second of frames whatever the scale, so the change shrinks with it: at 0.5 the
// drain is 0.3 * 0.5 = 0.15 and the refill 0.1 * 0.5 = 0.05.
TEST(BoostMeter, DrainsAndRefillsInScaledTime) {
  struct Case {
    float scale;
    float drained, refilled;  // after a second of frames each
  } const cases[] = {{1, 0.3f, 0.1f}, {0.5f, 0.15f, 0.05f}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    sdtest::BoostWorld w;
    game::boost& b = w.boost();
    w->set_time_scale(c.scale);
    w.touch(w.control("boost"), true);
    w.run_for(1);
    EXPECT_NEAR(1 - b.img->fill, c.drained, 2e-3);
    w.touch(w.control("boost"), false);
    const float held = b.img->fill;
    w.run_for(1);
    EXPECT_NEAR(b.img->fill - held, c.refilled, 2e-3);
  }
}

}  // namespace

namespace {

// Finger 1 keeps the boost down while finger 2 works the pause menu; with a shared number, lifting
// the one could release the other. If pushes piled up during the pause, the speed would leap in
// the first frames after resuming, so three frames may add less than 5.
TEST(BoostPush, AHeldBoostPushesNothingWhilePaused) {
  sdtest::BoostWorld w;
  game::boost& b = w.boost();
  w.place({0, 0.6f, 30});
  w.settle();
  w.touch(w.control("boost"), true, 1);
  w.run_for(0.3f);
  w.touch(w.control("pause"), true, 2);
  w.touch(w.control("pause"), false, 2);
  ASSERT_EQ(w->time_scale(), 0);
  EXPECT_EQ(b.count, 1) << "the finger still holds the boost";
  w.run_for(3);
  const float before = w.controller().speed();
  w.touch(w.panel("pause_panel") + "/resume", true, 2);
  w.touch(w.panel("pause_panel") + "/resume", false, 2);
  ASSERT_EQ(w->time_scale(), 1);
  w.step(3);
  EXPECT_LT(w.controller().speed() - before, 5) << "three seconds of paused frames did not add up";
  EXPECT_GT(w.controller().speed(), before) << "and the boost goes on";
}

}  // namespace
