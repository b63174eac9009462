// Completing a level when the progress cannot be saved: the panel shows, the console says the
// save failed, and the coins and the unlocked level are saved with the next save.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/driving/gameplay.h"
#include "tests/game/driving/drive_world.h"
#include "tests/support/small_disk.h"
#include "tests/support/store_on_disk.h"

namespace {

using sdtest::DriveWorld;

TEST(LevelCompleteOnAFullDisk, SaysSoOnceAndTheProgressIsSavedWithTheNextSave) {
  sdtest::SmallDisk disk;
  const std::string path = disk.file("settings.db");
  {
    auto store = sdtest::store_holding(path, {{"coins", 500}, {"levels", 7}});
    ASSERT_TRUE(store);
    DriveWorld w({.level = 7}, {}, std::move(store));
    w.settle();
    game::gameplay::coin_coint = 160;
    disk.fill();
    const std::size_t lines_before = w->console().lines().size();

    const sd::Vec3 finish = w.object("level7/finish").transform().position();
    w.place({finish.x, 0.6f, finish.z - 2.5f});
    ASSERT_TRUE(w.run_until([&] { return w.shown(w.panel("cmplt_panel")); }, 8)) << "the level-complete panel";
    EXPECT_EQ(w.prefs("coins"), 500);
    EXPECT_EQ(w.prefs("levels"), 7);
    const std::vector<std::string> said = sdtest::lines_with(w->console().lines(), lines_before, path);
    // The best time at the finish line, then the coins and the unlock together on the panel.
    ASSERT_EQ(said.size(), 2u) << "one line for the best time, one for the two failed writes of the banking";
    for (const auto& line : said) EXPECT_NE(line.find("not saved"), std::string::npos) << line;
    EXPECT_FALSE(w->prefs().has_key("BestTime7"));

    // The panel shown again is the game's next save: it brings the failed one along.
    disk.make_room();
    sd::GameObject& panel = w.object(w.panel("cmplt_panel"));
    panel.set_active(false);
    panel.set_active(true);
    EXPECT_EQ(w.prefs("coins"), 820);
    EXPECT_EQ(w.prefs("levels"), 8);
  }
  auto reopened = sdtest::store_holding(path);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->get_int("coins"), 820);
  EXPECT_EQ(reopened->get_int("levels"), 8);
}

}  // namespace
