// What the driving screen tells the player about a run: the coin counter, the timer from the
// start gate, the FINISH banner and sound, the level-complete panel's coins, time and best time
// (saved per level), and why a level failed.

#include <gtest/gtest.h>

#include "game/driving/runhud.h"
#include "game/intro/start.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_components.h"
#include "tests/game/driving/drive_world.h"

namespace {

using sdtest::DriveWorld;

std::string text(DriveWorld& w, const std::string& path) { return w.component<sd::Text>(path).text; }

TEST(RunFeedback, CoinsTimeFinishAndTheBestTimeOfLevel1) {
  DriveWorld w;
  w.component<game::start>("mode1/start_cam").skip();
  w.settle();
  auto& hud = w.component<game::runhud>(w.body_path());
  EXPECT_EQ(text(w, "car1/controls/coins"), "Coins 0");
  EXPECT_FLOAT_EQ(hud.run_time(), 0) << "the clock waits for the start gate";
  w.pedal("gas").pressing = true;
  ASSERT_TRUE(w.run_until([&] { return game::gameplay::coin_coint >= 40; }, 20));
  // The coins may have been counted after the text was written in that frame; one more step lets
  // the counter catch up.
  w.step();
  EXPECT_EQ(text(w, "car1/controls/coins"), "Coins " + std::to_string(game::gameplay::coin_coint));
  EXPECT_GT(hud.run_time(), 0);
  EXPECT_EQ(text(w, "car1/controls/run_time"), game::lap_time(hud.run_time()));

  EXPECT_FALSE(w.shown(w.panel("finish_banner")));
  ASSERT_TRUE(w.run_until([&] { return w.shown(w.panel("finish_banner")); }, 60)) << "FINISH at the line";
  EXPECT_EQ(w.component<sd::AudioSource>("car1/car/finish_sound").plays(), 1);
  // Read in the frame in which the banner appears, then compared when the panel comes up seconds
  // later.
  const float at_finish = hud.run_time();
  ASSERT_TRUE(w.run_until([&] { return w.shown(w.panel("cmplt_panel")); }, 10));
  EXPECT_FLOAT_EQ(hud.run_time(), at_finish) << "the clock stops at the finish";
  EXPECT_EQ(text(w, "car1/panels/cmplt_panel/banked"), "Coins banked " + std::to_string(game::gameplay::coin_coint));
  EXPECT_EQ(text(w, "car1/panels/cmplt_panel/run_time"), "Time " + game::lap_time(at_finish));
  // The best time is kept in whole hundredths of a second, rounded: 12.346 s would be saved as
  // 1235.
  EXPECT_EQ(w.prefs("BestTime1"), static_cast<int>(std::lround(at_finish * 100)));
  // A first time is saved as the best but is shown as "Best", not as "New best time!", which needs
  // an earlier time to beat.
  EXPECT_EQ(text(w, "car1/panels/cmplt_panel/best"), "Best " + game::lap_time(at_finish));
}

TEST(RunFeedback, AFasterRunSetsANewBestAndASlowerOneKeepsIt) {
  struct Case {
    const char* what;
    int saved;  // hundredths
    bool improved;
  };
  // The saved values are far out on purpose: 100 is one second, which no run reaches, and 999999
  // is almost 10000 seconds, which any run within the limit below beats.
  for (const Case& c : {Case{"slower than the saved best", 100, false}, Case{"faster than the saved best", 999999, true}}) {
    SCOPED_TRACE(c.what);
    DriveWorld w({}, [&](sd::World& world) { world.prefs().set_int("BestTime1", c.saved); });
    w.component<game::start>("mode1/start_cam").skip();
    w.settle();
    w.pedal("gas").pressing = true;
    ASSERT_TRUE(w.run_until([&] { return w.shown(w.panel("finish_banner")); }, 60));
    // Rounded in the same way as the saved value, so the two can be compared exactly. The time is
    // already saved when the banner shows, without waiting for the panel.
    const int run = static_cast<int>(std::lround(w.component<game::runhud>(w.body_path()).run_time() * 100));
    EXPECT_EQ(w.prefs("BestTime1"), c.improved ? run : c.saved);
    // The panel is still hidden at this point; its text is filled in at the finish.
    EXPECT_EQ(text(w, "car1/panels/cmplt_panel/best"), c.improved ? "New best time!" : "Best " + game::lap_time(c.saved / 100.0f));
  }
}

TEST(RunFeedback, LevelFailedSaysWhy) {
  struct Case {
    const char* zone;
    const char* why;
  };
  for (const Case& c : {Case{"level1/oil", "Into the oil: a fail zone"}, Case{"level1/fail_net", "Off the road"}}) {
    SCOPED_TRACE(c.zone);
    DriveWorld w;
    w.settle();
    const sd::Vec3 at = w.where(c.zone);
    // Just above the zone's own position. For the net this is below the road, as if the car had
    // fallen off.
    w.place({at.x, at.y + 0.2f, at.z});
    w.step(3);
    ASSERT_TRUE(w.shown(w.panel("fail_panel")));
    EXPECT_EQ(text(w, "car1/panels/fail_panel/reason"), c.why);
    // The car spends several steps in the zone, yet the sound may start only once.
    EXPECT_EQ(w.component<sd::AudioSource>("car1/car/engine_off").plays(), 1);
  }
}

}  // namespace
