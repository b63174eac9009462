// The race start in the real driving scene: the intro view, the cut to the race, the freeze,
// "3", "2", "1", "GO", the release, the racers one second later and the text cleared, on both
// sound settings; the spawn points by car; a pause holding the sequence; the intro camera aim.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/driving/gameplay.h"
#include "game/intro/start1.h"
#include "game/race/car1.h"
#include "game/race/car2.h"
#include "game/race/car3.h"
#include "game/race/car4.h"
#include "platform/animation/animator.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "tests/game/driving/drive_world.h"

namespace {

using sdtest::Choice;
using sdtest::DriveWorld;

// Plays the race start in the full driving scene and samples it at chosen game times. RaceStart
// notes the creation time, and run_to steps to an absolute moment after it, so the moments within
// one world have to be visited in rising order. The timeline test compares each sample with a
// table, one for each sound setting, and the others check the spawn points, the effect of a pause
// and the camera aim.
struct RaceStart : DriveWorld {
  // The base world is complete before t0 is read, so the times count from the scene as built,
  // before any further step.
  explicit RaceStart(int car = 1, int sound = 1)
      : DriveWorld(Choice{.car = car, .level = 0, .mode = 2, .sound = sound, .intro = true}),
        t0((*this)->time().time) {}

  game::start1& start() { return component<game::start1>("mode2/race_start"); }
  std::string text() { return start().txt->text; }
  // Steps until game time reaches the moment; the small margin keeps rounding in the summed frame
  // times from costing an extra frame. It does nothing for a moment already past, and it would
  // never return while time is stopped, so paused stretches are stepped with plain loops.
  void run_to(double seconds) {
    while ((*this)->time().time < t0 + seconds - 1e-6) step();
  }
  // All four player cars' bodies, shown or hidden.
  int frozen() {
    int n = 0;
    // A body counts as frozen while it is kinematic. The countdown freezes all four cars whichever
    // is chosen, so the table expects either 0 or 4.
    for (int c = 1; c <= 4; ++c)
      n += component<sd::Rigidbody>("car" + std::to_string(c) + "/car").is_kinematic ? 1 : 0;
    return n;
  }
  int racers_enabled() {
    game::start1& s = start();
    // Each enabled flag adds 0 or 1, so 4 means that all the racers have been let go.
    return s.c1->enabled() + s.c2->enabled() + s.c3->enabled() + s.c4->enabled();
  }

  double t0;  // the countdown's creation
};

// One row of the expected timeline: everything listed has to hold together at that moment.
struct Moment {
  double at;  // seconds after the start
  const char* text;
  float volume;
  int frozen;
  int racers;
  bool intro_view;  // cam1 shown, the chosen car hidden
  bool under;
};

struct TimelineCase {
  const char* name;
  int sound;
  std::vector<Moment> moments;
};

class Timeline : public ::testing::TestWithParam<TimelineCase> {};

TEST_P(Timeline, FollowsTheCountdownTable) {
  const TimelineCase& c = GetParam();
  RaceStart w(1, c.sound);
  // All samples come from a single run, so a row also depends on the sequence having gone on
  // correctly from the rows before it.
  for (const Moment& m : c.moments) {
    SCOPED_TRACE(m.at);
    w.run_to(m.at);
    EXPECT_EQ(w.text(), m.text);
    EXPECT_EQ(w->listener_volume(), m.volume);
    EXPECT_EQ(w.frozen(), m.frozen);
    EXPECT_EQ(w.racers_enabled(), m.racers);
    EXPECT_EQ(w.shown("mode2/intro/cam1"), m.intro_view);
    // The intro camera and the chosen car swap at the cut: the real car is hidden exactly as long
    // as cam1 is shown, while the display model checked below stays shown throughout.
    EXPECT_EQ(w.shown("car1/car"), !m.intro_view);
    EXPECT_EQ(w.shown("mode2/intro/startcar1"), true);
    EXPECT_EQ(w.shown("mode2/intro/under"), m.under);
  }
  EXPECT_TRUE(w.start().ani->get_bool("waving"));
  EXPECT_EQ(w->sky()->name, "sky_race");
  for (int other = 2; other <= 4; ++other) EXPECT_FALSE(w.shown("mode2/intro/startcar" + std::to_string(other)));
}

// Most changes are bracketed by rows 0.05 s before and after, such as 11.95 and 12.05 for the
// change at 12. With sound on, the volume is 0 from the cut at 15 until the freeze at 15.5; with
// sound off the freeze comes at the cut itself. All later steps are therefore half a second
// earlier without sound: "3" at 16 and not 16.5, "GO" at 19 and not 19.5.
INSTANTIATE_TEST_SUITE_P(
    RaceStart, Timeline,
    ::testing::Values(
        TimelineCase{"sound_on",
                     1,
                     {{0.1, "", 1, 0, 0, true, true},
                      {11.95, "", 1, 0, 0, true, true},
                      {12.05, "", 1, 0, 0, true, false},
                      {14.95, "", 1, 0, 0, true, false},
                      {15.05, "", 0, 0, 0, false, false},  // cut, volume 0, not yet frozen
                      {15.45, "", 0, 0, 0, false, false},
                      {15.55, "", 1, 4, 0, false, false},
                      {16.45, "", 1, 4, 0, false, false},
                      {16.55, "3", 1, 4, 0, false, false},
                      {17.55, "2", 1, 4, 0, false, false},
                      {18.55, "1", 1, 4, 0, false, false},
                      {19.45, "1", 1, 4, 0, false, false},
                      {19.55, "GO", 1, 0, 0, false, false},
                      {20.45, "GO", 1, 0, 0, false, false},
                      {20.55, "GO", 1, 0, 4, false, false},
                      {21.45, "GO", 1, 0, 4, false, false},
                      {21.55, "", 1, 0, 4, false, false},
                      {30, "", 1, 0, 4, false, false}}},
        TimelineCase{"sound_off",
                     0,
                     {{0.1, "", 0, 0, 0, true, true},
                      {14.95, "", 0, 0, 0, true, false},
                      {15.05, "", 0, 4, 0, false, false},  // cut and freeze together
                      {15.95, "", 0, 4, 0, false, false},
                      {16.05, "3", 0, 4, 0, false, false},
                      {17.05, "2", 0, 4, 0, false, false},
                      {18.05, "1", 0, 4, 0, false, false},
                      {18.95, "1", 0, 4, 0, false, false},
                      {19.05, "GO", 0, 0, 0, false, false},
                      {19.95, "GO", 0, 0, 0, false, false},
                      {20.05, "GO", 0, 0, 4, false, false},
                      {20.95, "GO", 0, 0, 4, false, false},
                      {21.05, "", 0, 0, 4, false, false},
                      {30, "", 0, 0, 4, false, false}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RaceStart, CarsOneToThreeStartOnTheFirstSpawnAndCarFourOnTheSecond) {
  for (int car = 1; car <= 4; ++car) {
    SCOPED_TRACE(car);
    RaceStart w(car);
    const sd::Transform& spawn = w.object(car == 4 ? "mode2/race_start/sp2" : "mode2/race_start/sp1").transform();
    // 15.2 falls between the cut at 15, when the car is shown again, and the freeze at 15.5.
    w.run_to(15.2);  // shown again at the cut where it was put, settled on its wheels
    EXPECT_TRUE(w.shown(w.body_path()));
    const sd::Vec3 d = w.pose().position() - spawn.position();
    // Sideways the car must be within 2 cm of the spawn point, while the height may differ by up
    // to 30 cm because it settles on its wheels.
    EXPECT_LT(std::hypot(d.x, d.z), 0.02f);
    EXPECT_LT(std::fabs(d.y), 0.3f);
    EXPECT_GT(std::fabs(sd::dot(w.pose().rotation(), spawn.rotation())), 0.999f);
    for (int b = 1; b <= 4; ++b)
      EXPECT_EQ(w.object("mode2/race_start/b" + std::to_string(b)).active_self(), b == car) << "companion " << b;
  }
}

TEST(RaceStart, APauseHoldsTheIntroAndTheCountdownWhereTheyAre) {
  RaceStart w;
  w.run_to(5);
  w.play().pause();
  for (int i = 0; i < 600; ++i) w.step();  // ten seconds of real time, none of game time
  EXPECT_TRUE(w.shown("mode2/intro/under"));
  w.play().resume();
  // The moments are in game time, so the pause does not shift them: the change still comes at 12,
  // however much real time has gone by.
  w.run_to(11.95);
  EXPECT_TRUE(w.shown("mode2/intro/under"));
  w.run_to(12.05);
  EXPECT_FALSE(w.shown("mode2/intro/under"));

  // At 17 the text "3", shown from 16.5, is halfway through its second, so a countdown that ran on
  // during the pause would have moved to "2".
  w.run_to(17);
  ASSERT_EQ(w.text(), "3");
  w.play().pause();
  for (int i = 0; i < 300; ++i) w.step();
  EXPECT_EQ(w.text(), "3");
  // The cars must stay frozen during the pause as well, since the release belongs to "GO".
  EXPECT_EQ(w.frozen(), 4);
  w.play().resume();
  w.run_to(17.45);
  EXPECT_EQ(w.text(), "3");
  // The rest of the second is played out after the resume: "2" appears at 17.5, as it does without
  // a pause.
  w.run_to(17.55);
  EXPECT_EQ(w.text(), "2");
}

TEST(RaceStart, TheIntroCameraLooksAtTheChosenDisplayModel) {
  for (int car = 1; car <= 4; ++car) {
    SCOPED_TRACE(car);
    RaceStart w(car);
    // Two seconds in is well before the cut at 15, so the intro camera is still the active view.
    w.run_to(2);
    // For car 4 the aim is at a child of the display model, not at its root, so the expected point
    // has to be taken from there.
    const std::string look = car == 4 ? "mode2/intro/startcar4/model/body" : "mode2/intro/startcar" + std::to_string(car);
    const sd::Transform& cam = w.object("mode2/intro/cam1").transform();
    const sd::Vec3 to = (w.object(look).transform().position() - cam.position()).normalized();
    EXPECT_GT(sd::dot(cam.forward(), to), 0.9999f);
    EXPECT_TRUE(w.shown("mode2/intro/startcar" + std::to_string(car)));
  }
}

}  // namespace
