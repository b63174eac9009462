// The sound switch, the listener volume across the exit panel and across a return to the menu.

#include <gtest/gtest.h>

#include "game/driving/gameplay.h"
#include "platform/ui/ui_components.h"
#include "tests/game/menu/menu_world.h"

namespace {

// One row holds what happens to the sound before the panel opens and the two volumes expected
// afterwards. The open volume is 0 in every row, so after_close is what tells the rows apart.
struct ExitCase {
  const char* what;
  void (game::mainmanu::*sound)();  // pressed before opening the exit panel; null for none
  int forsound;                    // then forced, when not -1
  float while_open;
  float after_close;
};

class ExitPanel : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitPanel, MutesWhileOpenAndRestoresFromTheSoundSetting) {
  const ExitCase& c = GetParam();
  sdtest::MenuWorld w;
  // The row's pointer to member is called on the live menu. A null pointer skips the press, which
  // leaves the sound as the menu started it.
  if (c.sound) (w.menu().*c.sound)();
  // Writing the static directly changes the setting without touching the volume. With 7, closing
  // the panel still gives 0, so only the value 1 brings the sound back.
  if (c.forsound != -1) game::mainmanu::forsound = c.forsound;
  w.menu().maintoexit();
  EXPECT_FLOAT_EQ(w->listener_volume(), c.while_open);
  EXPECT_TRUE(w.active("Canvas/exit_panel"));
  EXPECT_FALSE(w.active("Canvas/main_panel"));
  w.step();
  w.menu().exittomain();
  EXPECT_FLOAT_EQ(w->listener_volume(), c.after_close);
  EXPECT_TRUE(w.active("Canvas/main_panel"));
  EXPECT_FALSE(w.active("Canvas/exit_panel"));
}

INSTANTIATE_TEST_SUITE_P(Sound, ExitPanel,
                         ::testing::Values(ExitCase{"on", nullptr, -1, 0, 1},
                                           ExitCase{"off", &game::mainmanu::soundoff, -1, 0, 0},
                                           ExitCase{"on pressed", &game::mainmanu::soundon, -1, 0, 1},
                                           ExitCase{"out of range", nullptr, 7, 0, 0}),
                         [](const auto& p) {
                           // Test names may not contain spaces, so "on pressed" becomes
                           // "on_pressed". The names must also stay distinct within the suite.
                           std::string n = p.param.what;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

// The visible button is the action still available: sound_off shows while the sound is on, and
// sound_on while it is off. Each press has to change the setting, the volume and both buttons
// together.
TEST(SoundSwitch, SwapsTheButtonsAndSetsVolumeAndSetting) {
  sdtest::MenuWorld w;
  EXPECT_EQ(game::mainmanu::forsound, 1);
  EXPECT_TRUE(w.active("Canvas/main_panel/sound_off"));
  EXPECT_FALSE(w.active("Canvas/main_panel/sound_on"));
  w.menu().soundoff();
  EXPECT_EQ(game::mainmanu::forsound, 0);
  EXPECT_FLOAT_EQ(w->listener_volume(), 0);
  EXPECT_FALSE(w.active("Canvas/main_panel/sound_off"));
  EXPECT_TRUE(w.active("Canvas/main_panel/sound_on"));
  w.menu().soundon();
  EXPECT_EQ(game::mainmanu::forsound, 1);
  EXPECT_FLOAT_EQ(w->listener_volume(), 1);
  EXPECT_TRUE(w.active("Canvas/main_panel/sound_off"));
  EXPECT_FALSE(w.active("Canvas/main_panel/sound_on"));
}

// The driving scene mirrors the setting into gameplay.snd; the menu's start reads it back.
TEST(SoundSwitch, AMenuStartTakesTheSettingFromTheDrivingScene) {
  // The flag is inverted on the way in: snd true gives forsound 0 and volume 0, and snd false
  // gives 1 and 1.
  for (const bool snd : {true, false}) {
    sdtest::MenuWorld w([snd](sd::World& world) {
      game::gameplay::snd = snd;
      world.set_listener_volume(snd ? 1.0f : 0.0f);  // the opposite, to see it change
    });
    EXPECT_EQ(game::mainmanu::forsound, snd ? 0 : 1) << snd;
    EXPECT_FLOAT_EQ(w->listener_volume(), snd ? 0.0f : 1.0f) << snd;
    // The buttons show what the scene starts with either way.
    EXPECT_TRUE(w.active("Canvas/main_panel/sound_off")) << snd;
  }
}

TEST(ExitPanel, AsksForAnInterstitialAndQuitEndsTheRun) {
  sdtest::MenuWorld w;
  w.run_for(1.1f);
  w.menu().maintoexit();
  EXPECT_EQ(w.ads_state("interstitial", "shows"), sd::Value(1));
  EXPECT_FALSE(w->quit_requested());
  // Clicking the button component, rather than calling the menu's method, also covers the scene's
  // link from the button to the quit action. The check just before shows that opening the panel
  // alone does not request it.
  w.component<sd::Button>("Canvas/exit_panel/quit").click();
  EXPECT_TRUE(w->quit_requested());
}

}  // namespace
