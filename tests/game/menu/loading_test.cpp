// Mode, map and level choice and the loading screen up to the driving scene.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/ui_components.h"
#include "tests/game/menu/menu_world.h"

namespace {

// Takes the menu from the choice of a mode to the driving scene, checking what is stored for the
// race and what the loading screen shows. A mode handler opens a panel, then a level or map
// handler closes it and starts the load, and about three seconds of frames bring up "gameplay".
// The choice is kept in the static members formod, f_mod and levelno, which can still be read
// after the scene has changed. Some tests write `percent` directly to reach states that normal
// frames would not give.
struct PathCase {
  const char* what;
  void (game::mainmanu::*mode)();
  void (game::mainmanu::*choice)();
  const char* chosen_panel;  // hidden by the choice in the same frame
  int formod, f_mod, levelno;
};

class Paths : public ::testing::TestWithParam<PathCase> {};

TEST_P(Paths, StoreTheChoiceAndOpenTheDrivingSceneAfterThreeSeconds) {
  const PathCase& c = GetParam();
  sdtest::MenuWorld w;
  // Set after the world is built, because a new world starts the class-level values at zero. The
  // level path must leave this 2 alone, while snow replaces it with 3 and mountain with 1.
  game::mainmanu::f_mod = 2;  // a map from an earlier race
  w.menu().maintocar();
  w.menu().cartomode();
  (w.menu().*c.mode)();
  EXPECT_TRUE(w.active(c.chosen_panel));
  w.step();
  (w.menu().*c.choice)();
  EXPECT_FALSE(w.active(c.chosen_panel));
  EXPECT_TRUE(w.active("Canvas/loading_panel"));
  EXPECT_EQ(w.menu().b, 1);
  EXPECT_EQ(w.menu().eng->plays(), 1);
  // 2.95 s is just short of the three seconds and the next 0.1 s goes just past them, which pins
  // the change of scene between the two.
  w.run_for(2.95f);
  EXPECT_EQ(w->active_scene_name(), "mainmanu");
  w.run_for(0.1f);
  EXPECT_EQ(w->active_scene_name(), "gameplay");
  EXPECT_EQ(game::mainmanu::formod, c.formod);
  EXPECT_EQ(game::mainmanu::f_mod, c.f_mod);
  EXPECT_EQ(game::mainmanu::levelno, c.levelno);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, Paths,
    ::testing::Values(PathCase{"levels", &game::mainmanu::modetolevel, &game::mainmanu::level7,
                               "Canvas/level_panel", 1, 2, 7},
                      PathCase{"racing", &game::mainmanu::modetorace, &game::mainmanu::snow,
                               "Canvas/racing_mode", 2, 3, 0},
                      PathCase{"mountain", &game::mainmanu::modetorace, &game::mainmanu::mountain,
                               "Canvas/racing_mode", 2, 1, 0}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(ModePanel, BackMovesReturnToTheirPanels) {
  sdtest::MenuWorld w;
  auto& m = w.menu();
  m.maintocar();
  m.cartomode();
  m.modetocar();
  EXPECT_TRUE(w.active("Canvas/car_panel"));
  EXPECT_FALSE(w.active("Canvas/mode_panel"));
  m.cartomode();
  m.modetolevel();
  m.leveltomode();
  EXPECT_TRUE(w.active("Canvas/mode_panel"));
  EXPECT_FALSE(w.active("Canvas/level_panel"));
  m.modetorace();
  m.racingtomode();
  EXPECT_TRUE(w.active("Canvas/mode_panel"));
  EXPECT_FALSE(w.active("Canvas/racing_mode"));
  EXPECT_EQ(game::mainmanu::formod, 2);  // the last mode chosen stays
  // One click sound for each of the eight moves above.
  EXPECT_EQ(m.btn->plays(), 8);
}

TEST(LevelPanel, EveryLevelButtonSelectsItsLevel) {
  for (int level = 1; level <= 30; ++level) {
    // Each level needs its own world, since a press hides the panel and starts the load.
    sdtest::MenuWorld w;
    w.menu().modetolevel();
    w.component<sd::Button>("Canvas/level_panel/level" + std::to_string(level)).click();
    EXPECT_EQ(game::mainmanu::levelno, level);
    // The one click counted here comes from modetolevel().
    EXPECT_EQ(w.menu().btn->plays(), 1) << "level buttons make no click";
  }
}

// The pressed panel goes in the same frame, so its other buttons cannot start a second load.
TEST(LevelPanel, ASecondPressAfterTheFirstDoesNothing) {
  sdtest::MenuWorld w;
  w.menu().modetolevel();
  w.component<sd::Button>("Canvas/level_panel/level3").click();
  // Pressed through the button and not by calling level9(), because the hidden panel is what has
  // to stop it.
  w.component<sd::Button>("Canvas/level_panel/level9").click();
  EXPECT_EQ(game::mainmanu::levelno, 3);
  EXPECT_EQ(w.menu().eng->plays(), 1);
}

TEST(LoadingScreen, FiguresStartAtOneRiseAndNeverFallWhileTheBarFills) {
  sdtest::MenuWorld w;
  EXPECT_EQ(w.component<sd::Image>("Canvas/loading_panel/bar").fill, 0.0f);
  w.menu().modetolevel();
  w.menu().level2();
  w.step();
  auto& m = w.menu();
  EXPECT_EQ(m.per_txt->text, "1 %");
  int last = m.a;
  float last_fill = m.img->fill;
  // The scene name is tested before each use of `m`, which belongs to the menu scene; the step
  // that opens the driving scene ends the loop.
  while (w->active_scene_name() == "mainmanu") {
    EXPECT_GE(m.a, last);
    EXPECT_GE(m.img->fill, last_fill);
    EXPECT_LE(m.img->fill, 1.0f);
    EXPECT_EQ(m.per_txt->text, std::to_string(m.a) + " %");
    last = m.a;
    last_fill = m.img->fill;
    // The bar must be full some time before the load. The figure may go past 100, but the fill
    // stops at exactly 1.
    if (w->time().time > 2.6) {
      EXPECT_GE(m.a, 100);
      EXPECT_EQ(m.img->fill, 1.0f);
    }
    w.step();
  }
}

TEST(LoadingScreen, ALongLastFrameCanCarryTheFigurePastOneHundred) {
  sdtest::MenuWorld w;
  w.menu().level1();
  // Just under 100 the figure still takes a whole frame's rise, so one frame of 1/30 s carries it
  // from 99.9 to 101. The five frames after that must not raise it further.
  w.menu().percent = 99.9f;
  w.step(1, 1.0f / 30);
  EXPECT_EQ(w.menu().per_txt->text, "101 %");
  w.step(5);
  EXPECT_EQ(w.menu().per_txt->text, "101 %");
}

TEST(LoadingScreen, TheSceneLoadsOnTimeHoweverFarTheBarHasGot) {
  sdtest::MenuWorld w;
  w.menu().mountain();
  // Far below its usual start of 1, so the bar cannot fill in time; the load must run on its own
  // timer.
  w.menu().percent = -500;
  w.run_for(3.05f, 0.05f);
  EXPECT_EQ(w->active_scene_name(), "gameplay");
  EXPECT_EQ(game::mainmanu::f_mod, 1);
}

TEST(LoadingScreen, ShowsTheRectangleAndAnInterstitialOnTheWay) {
  sdtest::MenuWorld w;
  w.run_for(1.1f);
  w.menu().level4();
  // No frame has run since level4(), so the call itself must have shown both ads.
  EXPECT_EQ(w.ads_state("rectBannerView", "shown"), sd::Value(true));
  EXPECT_EQ(w.ads_state("interstitial", "shows"), sd::Value(1));
  EXPECT_EQ(w.ads_state("interstitial", "requests"), sd::Value(2));
}

}  // namespace
