// Level and race end, the banking of the level-complete panel, the panels' buttons and
// respawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "game/driving/gameplay.h"
#include "game/vehicle/boost.h"
#include "platform/ui/ui_components.h"
#include "tests/game/driving/drive_world.h"

namespace {

using sdtest::DriveWorld;

// Drives the nose into the level's finish and returns the game time of the trigger.
double enter_finish(DriveWorld& w, int level = 1) {
  // The car is put 2.5 m short of the finish's centre, near enough for the single step below to
  // fire the trigger. The game presses the brake itself when that happens, and no test touches the
  // pedal before this point, so the pressed brake is the sign of a finish.
  w.settle();
  const sd::Vec3 finish = w.object("level" + std::to_string(level) + "/finish").transform().position();
  w.place({finish.x, 0.6f, finish.z - 2.5f});
  w.step();
  EXPECT_TRUE(w.play().brk->pressing) << "the finish trigger fired";
  // Read after the step that fired the trigger, so it is the zero point for the delays that run_to
  // measures.
  return w->time().time;
}

// Runs until `seconds` of game time have passed since `since`.
void run_to(DriveWorld& w, double since, double seconds) {
  while (w->time().time < since + seconds) w.step();
}

// The end of a level has two stages: one second after the finish the view changes and the car is
// put back, and six seconds later the panel comes up, 1 + 6 = 7. Each stage is checked just before
// and just at its time, so a delay that is too short fails as well as one that is too long.
TEST(LevelComplete, ShowsThePanelSevenSecondsAfterTheFinish) {
  DriveWorld w({.level = 7});
  const double t0 = enter_finish(w, 7);
  auto& g = w.play();
  // Counted after the finish, so the comparison below sees only requests made between here and the
  // panel.
  const int requests = w.ad_calls("load interstitial");

  run_to(w, t0, 0.95);
  EXPECT_FALSE(w.shown("ui/start_img"));
  EXPECT_FALSE(w.shown("car1/car/lastcamera"));
  run_to(w, t0, 1.0);
  EXPECT_TRUE(w.shown("ui/start_img"));
  EXPECT_TRUE(w.shown("car1/car/lastcamera"));
  EXPECT_FALSE(w.object("car1/rc_camera").active_self());
  // Exact equality holds only because no further step has moved the car since it was put back.
  EXPECT_EQ(w.pose().position(), g.var) << "back at the pose of the finish, in the same frame";

  run_to(w, t0, 6.95);
  EXPECT_FALSE(w.shown(w.panel("cmplt_panel")));
  // Reaching the finish alone unlocks nothing; the unlock comes with the panel, as level 7 + 1 =
  // 8.
  EXPECT_EQ(w.prefs("levels"), 0);
  run_to(w, t0, 7.0);
  EXPECT_TRUE(w.shown(w.panel("cmplt_panel")));
  EXPECT_EQ(w->time_scale(), 0);
  EXPECT_EQ(w->listener_volume(), 0);
  EXPECT_EQ(w.ad_calls("load interstitial"), requests + 1);
  EXPECT_EQ(w.prefs("levels"), 8);
}

// The camera to hide is picked by cam_count: 0 turns off rc_camera, 1 turns off in_cam, and 2
// leaves both as they are. The last camera comes on in each case.
TEST(LevelComplete, HidesTheDrivingCameraThatIsOn) {
  struct Case {
    int cam_count;
    bool rc_camera, in_cam;  // shown afterwards
  };
  for (const Case c : {Case{0, false, true}, Case{1, true, false}, Case{2, true, true}}) {
    SCOPED_TRACE(c.cam_count);
    DriveWorld w;
    // in_cam is switched on by hand so that both cameras are on beforehand; otherwise a camera
    // found off would not show that the finish hid it.
    w.object("car1/car/in_cam").set_active(true);
    const double t0 = enter_finish(w);
    // Set after the trigger and before the one-second mark, so the test also requires cam_count to
    // be read at the moment of the change, not at the finish line.
    game::boost::cam_count = c.cam_count;
    run_to(w, t0, 1.0);
    EXPECT_EQ(w.object("car1/rc_camera").active_self(), c.rc_camera);
    EXPECT_EQ(w.object("car1/car/in_cam").active_self(), c.in_cam);
    EXPECT_TRUE(w.shown("car1/car/lastcamera"));
  }
}

TEST(LevelComplete, APauseInTheSixSecondWaitHoldsItsGameTime) {
  DriveWorld w;
  const double t0 = enter_finish(w);
  run_to(w, t0, 3.0);  // two seconds into the six
  w.play().pause();
  // Ten seconds is longer than the four that remain of the wait, so a wait counted in real time
  // would show the panel here. run_to would not do for this, as it loops on game time, which the
  // pause holds.
  w.run_for(10);
  EXPECT_FALSE(w.shown(w.panel("cmplt_panel")));
  w.play().resume();
  // The rest is measured from the resume: two of the six seconds were used before the pause, which
  // leaves 6 - 2 = 4.
  const double resumed = w->time().time;
  run_to(w, resumed, 3.95);
  EXPECT_FALSE(w.shown(w.panel("cmplt_panel")));
  run_to(w, resumed, 4.0);
  EXPECT_TRUE(w.shown(w.panel("cmplt_panel")));
}

// Level 1's finish lies 35 m past the oil in the left lane: a car that backed away from the
// line would fail there. Across the finish the car comes to rest and stays there until the panel,
// whatever the player holds, and no failure zone can end the run any more.
TEST(LevelComplete, TheCarStaysAtRestFromTheFinishToThePanel) {
  struct Case {
    const char* what;
    bool gas, let_go_of_brake, into_the_oil;
  };
  const Case cases[] = {
      {"brake held", false, false, false},
      {"gas held", true, false, false},
      {"brake let go, gas held", true, true, false},
      {"pushed into the oil", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DriveWorld w({.level = 1});
    w.settle();
    const sd::Vec3 oil = w.object("level1/oil").transform().position();
    const sd::Vec3 finish = w.object("level1/finish").transform().position();
    // In the oil's lane, 20 m before the finish. At 25 m/s the line is reached in about 0.8 s,
    // well within the three seconds allowed below.
    w.place({oil.x, 0.6f, finish.z - 20});
    w.rb().set_velocity({0, 0, 25});
    ASSERT_TRUE(w.run_until([&] { return w.play().brk->pressing; }, 3)) << "crossed the finish";
    const double t0 = w->time().time;
    w.pedal("gas").pressing = c.gas;
    // Undoes the brake that the game pressed at the line, to show that the car is held by more
    // than the pedal's state.
    if (c.let_go_of_brake) w.pedal("brake").pressing = false;
    // The same oil ends an unfinished run by stopping time, as the home button's test relies on.
    // Here the time scale has to stay at 1 and the failure panel hidden.
    if (c.into_the_oil) {
      w.step();
      w.place({oil.x, 0.6f, oil.z});
      w.step(3);
      EXPECT_FALSE(w.shown(w.panel("fail_panel")));
      EXPECT_EQ(w->time_scale(), 1);
    }
    // The car is put back one second after the finish. Taking the reference pose just after that
    // keeps the jump out of the drift, which matters most for the car that was moved to the oil.
    run_to(w, t0, 1.05);  // back at the finish pose
    const sd::Vec3 at = w.pose().position();
    float drift = 0;
    // The limit of eight seconds is one past the panel's time, so a panel that never comes ends
    // the loop and fails the check below instead of hanging the test.
    while (!w.shown(w.panel("cmplt_panel")) && w->time().time < t0 + 8) {
      w.step();
      // The largest distance is kept, not the last one, so a car that rolls away and comes back is
      // caught too.
      drift = std::max(drift, sd::math::distance(w.pose().position(), at));
      ASSERT_FALSE(w.shown(w.panel("fail_panel"))) << "at " << w->time().time - t0 << " s";
    }
    EXPECT_TRUE(w.shown(w.panel("cmplt_panel")));
    EXPECT_LT(drift, 0.3f) << "at rest";
    EXPECT_EQ(w.prefs("levels"), 2);
  }
}

// For both saved values, -1 means that the key is not written at all, which is the state of a
// first start. The name in what becomes part of the test's name, so it has to be unique and made
// of letters and digits.
struct BankCase {
  const char* what;
  int coins_before;  // -1: absent
  int levels_before;
  int run_coins;
  int level;
  int coins_after, levels_after;
};

class Banking : public ::testing::TestWithParam<BankCase> {};

TEST_P(Banking, AddsTheRunsCoinsAndRaisesLevelsWithoutLoweringIt) {
  const BankCase& c = GetParam();
  DriveWorld w({.level = c.level}, [&](sd::World& world) {
    if (c.coins_before >= 0) world.prefs().set_int("coins", c.coins_before);
    if (c.levels_before >= 0) world.prefs().set_int("levels", c.levels_before);
  });
  // This has to follow the construction of the world, because the start of the driving scene sets
  // the run's coins to 0.
  game::gameplay::coin_coint = c.run_coins;
  // Showing the panel is what banks, so no driving is needed.
  w.object(w.panel("cmplt_panel")).set_active(true);
  EXPECT_EQ(w.prefs("coins"), c.coins_after);
  EXPECT_EQ(w.prefs("levels"), c.levels_after);
}

// In "replay", 500 + 60 gives 560 coins, while level 3 would unlock only 4 and the saved 8 stays.
// In "last", level 30 still saves 31, though there is no such level object. In "saturates",
// INT_MAX - 10 + 200 would overflow an int, so the sum stops at INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    LevelLock, Banking,
    ::testing::Values(BankCase{"first", -1, -1, 140, 7, 140, 8}, BankCase{"replay", 500, 8, 60, 3, 560, 8},
                      BankCase{"same", 0, 8, 0, 7, 0, 8}, BankCase{"last", 20, 30, 200, 30, 220, 31},
                      BankCase{"saturates", INT_MAX - 10, 5, 200, 6, INT_MAX, 7}),
    [](const auto& p) { return std::string(p.param.what); });

// Banking does not clear the run's coins, so each showing adds the same 100 again: 100, then 200.
// The level does not climb with it, since it is derived from the level played, 4 + 1 = 5.
TEST(LevelLock, BanksEachTimeThePanelIsShownAndNothingWhenHidden) {
  DriveWorld w({.level = 4});
  game::gameplay::coin_coint = 100;
  sd::GameObject& panel = w.object(w.panel("cmplt_panel"));
  panel.set_active(true);
  panel.set_active(false);
  EXPECT_EQ(w.prefs("coins"), 100);
  panel.set_active(true);
  EXPECT_EQ(w.prefs("coins"), 200);
  EXPECT_EQ(w.prefs("levels"), 5);
}

TEST(RaceComplete, ShowsTheRacePanelFourSecondsAfterTheFinishLine) {
  DriveWorld w({.car = 2, .level = 0, .mode = 2});
  w.settle();
  const int requests = w.ad_calls("load interstitial");
  w.place_at("mode2/track/finish_line", -2.5f);
  auto& g = w.play();
  ASSERT_TRUE(w.run_until([&] { return g.brk->pressing; }, 0.1f)) << "the line is crossed at once";
  const double t0 = w->time().time;
  // The game holds the left steering along with the brake after the line and hides the canvas
  // until the panel is due. Both controls are still held once the panel is up.
  EXPECT_TRUE(g.lft->pressing);
  EXPECT_FALSE(g.cnvs->active_self());
  run_to(w, t0, 3.95);
  EXPECT_FALSE(w.shown(w.panel("race_cmplt")));
  run_to(w, t0, 4.0);
  EXPECT_TRUE(w.shown(w.panel("race_cmplt")));
  EXPECT_TRUE(g.cnvs->active_self());
  EXPECT_EQ(w->time_scale(), 0);
  EXPECT_EQ(w->listener_volume(), 0);
  EXPECT_EQ(w.ad_calls("load interstitial"), requests + 1);
  EXPECT_TRUE(g.brk->pressing);
  EXPECT_TRUE(g.lft->pressing);
}

TEST(RaceComplete, TheCarBrakesToRestAcrossTheLineAndNeverBacksAway) {
  DriveWorld w({.car = 2, .level = 0, .mode = 2});
  w.settle();
  const sd::Vec3 line = w.object("mode2/track/finish_line").transform().position();
  w.place({line.x, 0.6f, line.z - 20});
  w.rb().set_velocity({0, 0, 25});
  ASSERT_TRUE(w.run_until([&] { return w.play().brk->pressing; }, 3)) << "crossed the line";
  // Starting from 0 means that only negative speeds, those of a car going backwards, can lower it.
  float slowest = 0;
  while (!w.shown(w.panel("race_cmplt")) && w->time().time < 60) {
    w.step();
    slowest = std::min(slowest, w.controller().speed());
  }
  EXPECT_TRUE(w.shown(w.panel("race_cmplt")));
  EXPECT_GT(slowest, -1) << "km/h: no reversing while the brake is held";
  EXPECT_NEAR(w.controller().speed(), 0, 1) << "at rest";
}

TEST(PauseButton, FreezesAndResumeRestoresTheSoundSetting) {
  struct Case {
    int forsound;
    float volume;
  };
  // Only 1 brings the sound back. The pause has already set the volume to 0, so with 4 it ends at
  // 0 whether resume writes that or leaves the volume alone.
  for (const Case c : {Case{1, 1}, Case{0, 0}, Case{4, 0}}) {
    SCOPED_TRACE(c.forsound);
    DriveWorld w;
    const int requests = w.ad_calls("load interstitial");
    w.play().pause();
    EXPECT_EQ(w->time_scale(), 0);
    EXPECT_EQ(w->listener_volume(), 0);
    EXPECT_TRUE(w.shown(w.panel("pause_panel")));
    EXPECT_EQ(w.ad_calls("load interstitial"), requests + 1);
    // Changed while paused, so resume has to read the setting at that moment and not one
    // remembered from before the pause.
    game::mainmanu::forsound = c.forsound;
    w.play().resume();
    EXPECT_FALSE(w.shown(w.panel("pause_panel")));
    EXPECT_EQ(w->time_scale(), 1);
    EXPECT_EQ(w->listener_volume(), c.volume);
  }
}

TEST(RestartButton, ReloadsTheDrivingSceneAtNormalSpeed) {
  DriveWorld w({.car = 3, .level = 9});
  w.settle();
  game::gameplay::coin_coint = 60;
  w.play().pause();
  w.play().restart();
  EXPECT_EQ(w->time_scale(), 1);
  EXPECT_EQ(w->pending_scene(), "gameplay");
  // The button only requests the scene; the change happens in the next step. The coins are then
  // reset by the scene's start, while the chosen car and level carry over.
  w.step();
  EXPECT_EQ(w->active_scene_name(), "gameplay");
  EXPECT_EQ(game::gameplay::coin_coint, 0);
  EXPECT_EQ(game::mainmanu::levelno, 9);
  EXPECT_TRUE(w.shown("car3/car"));
  EXPECT_TRUE(w.shown("level9"));
  EXPECT_FALSE(w.shown(w.panel("pause_panel")));
}

struct NextCase {
  int level;
  const char* scene;
  // Compared before the step that changes the scene, because the menu sets levelno to 0 once it is
  // loaded.
  int levelno_at_request;
};

class NextButton : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextButton, LoadsTheNextLevelOrTheMenuAfterTheLast) {
  const NextCase& c = GetParam();
  DriveWorld w({.car = 2, .level = c.level});
  w.settle();
  w->set_time_scale(0);  // the level-complete panel's state
  w.play().nxt();
  EXPECT_EQ(w->time_scale(), 1);
  EXPECT_EQ(w->pending_scene(), c.scene);
  EXPECT_EQ(game::mainmanu::levelno, c.levelno_at_request);
  w.step();
  EXPECT_EQ(w->active_scene_name(), c.scene);
  EXPECT_EQ(w->time_scale(), 1);
  if (std::string(c.scene) == "gameplay") {
    EXPECT_TRUE(w.shown("car2/car")) << "the same car";
    EXPECT_TRUE(w.shown("level" + std::to_string(c.level + 1)));
    EXPECT_FALSE(w.shown("level" + std::to_string(c.level)));
  }
}

// Level 29 is the last that leads to another level, 30. From 30 the menu is requested and levelno
// is not raised to 31.
INSTANTIATE_TEST_SUITE_P(Gameplay, NextButton,
                         ::testing::Values(NextCase{12, "gameplay", 13}, NextCase{1, "gameplay", 2},
                                           NextCase{29, "gameplay", 30}, NextCase{30, "mainmanu", 30}),
                         [](const auto& p) { return "after" + std::to_string(p.param.level); });

TEST(HomeButton, LoadsTheMenuAtNormalSpeedFromTheFailurePanel) {
  DriveWorld w;
  w.settle();
  w.place_at("level1/oil");
  w.step(2);
  // Without the stopped time of a failed run, the later check for a scale of 1 would prove nothing
  // about the button.
  ASSERT_EQ(w->time_scale(), 0);
  w.play().home();
  EXPECT_EQ(w->time_scale(), 1);
  EXPECT_EQ(w->pending_scene(), "mainmanu");
  w.step();
  EXPECT_EQ(w->active_scene_name(), "mainmanu");
  EXPECT_EQ(w->time_scale(), 1);
  EXPECT_EQ(game::mainmanu::levelno, 0);
}

TEST(RespawnButton, MovesTheChosenCarToItsPointKeepingItsSpeed) {
  DriveWorld w({.car = 2});
  w.settle();
  sd::Transform& sp2 = w.object("respawn/sp2").transform();
  // The point gets its own position and a heading of 10 degrees, against the car's 50, so both
  // parts of the pose have to come from the point as it is now.
  sp2.set_position_and_rotation({1, 0.8f, 5}, sd::Quat::euler({0, 10, 0}));
  w.place({3, 0.6f, 120});
  w.pose().set_rotation(sd::Quat::euler({0, 50, 0}));
  w.rb().set_velocity({4, 0, 25});
  w.play().reborn();
  EXPECT_EQ(w.pose().position(), sp2.position());
  EXPECT_GT(sd::dot(w.pose().rotation(), sp2.rotation()), 0.9999f);
  // The velocity keeps its world direction: it is not turned along with the car from 50 to 10
  // degrees.
  EXPECT_EQ(w.rb().velocity(), (sd::Vec3{4, 0, 25}));
  EXPECT_EQ(w->time_scale(), 1);
}

TEST(RespawnButton, DoesNothingWithoutACar) {
  DriveWorld w({.car = 2});
  w.settle();
  // There are cars 1 to 4 only. The value is changed after the scene was built, so car 2 is there
  // to be moved by mistake.
  game::mainmanu::forcar = 5;
  w.place({3, 0.6f, 120});
  w.play().reborn();
  EXPECT_EQ(w.pose().position(), (sd::Vec3{3, 0.6f, 120}));
}

// The scene's buttons reach the chosen car's own controller.
TEST(PanelButtons, EachCallsItsHandlerOnTheChosenCar) {
  DriveWorld w({.car = 4, .level = 5});
  w.settle();
  auto click = [&](const std::string& path) { w.component<sd::Button>("car4/" + path).click(); };

  click("controls/pause");
  EXPECT_TRUE(w.shown(w.panel("pause_panel")));
  EXPECT_EQ(w->time_scale(), 0);
  click("panels/pause_panel/resume");
  EXPECT_FALSE(w.shown(w.panel("pause_panel")));
  EXPECT_EQ(w->time_scale(), 1);

  w.place({0, 0.6f, 90});
  click("controls/reborn");
  EXPECT_EQ(w.pose().position(), w.object("respawn/sp4").transform().position());

  struct Case {
    const char* panel;
    const char* button;
    const char* scene;
    int levelno;
  };
  // Each case gets a fresh world, as a click leaves a scene request and may change levelno. Only
  // nxt raises it, from 5 to 6; with home it is still 5 because the menu has not been loaded yet.
  for (const Case c : {Case{"fail_panel", "restart", "gameplay", 5}, Case{"pause_panel", "restart", "gameplay", 5},
                       Case{"pause_panel", "home", "mainmanu", 5}, Case{"fail_panel", "home", "mainmanu", 5},
                       Case{"cmplt_panel", "restart", "gameplay", 5}, Case{"cmplt_panel", "home", "mainmanu", 5},
                       Case{"race_cmplt", "restart", "gameplay", 5}, Case{"race_cmplt", "home", "mainmanu", 5},
                       Case{"cmplt_panel", "nxt", "gameplay", 6}}) {
    SCOPED_TRACE(std::string(c.panel) + "/" + c.button);
    DriveWorld run({.car = 4, .level = 5});
    run.object(run.panel(c.panel)).set_active(true);
    // Stopped by hand so that the scale of 1 afterwards can only come from the button.
    run->set_time_scale(0);
    run.component<sd::Button>(run.panel(c.panel) + "/" + c.button).click();
    EXPECT_EQ(run->pending_scene(), c.scene);
    EXPECT_EQ(run->time_scale(), 1);
    EXPECT_EQ(game::mainmanu::levelno, c.levelno);
  }
}

}  // namespace
