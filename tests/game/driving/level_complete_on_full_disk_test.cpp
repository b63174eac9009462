// Completing a level when the progress cannot be saved: the panel shows, the console says the
// save failed, and the coins and the unlocked level are saved with the next save.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/driving/gameplay.h"
#include "tests/game/driving/drive_world.h"
#include "tests/support/small_disk.h"

namespace {

using sdtest::DriveWorld;

TEST(LevelCompleteOnAFullDisk, SaysSoOnceAndTheProgressIsSavedWithTheNextSave) {
  sdtest::SmallDisk disk;
  const std::string path = disk.file("settings.db");
  {
    std::string warning, error;
    auto store = sd::SettingsStore::open(path, &warning, &error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->set_int("coins", 500));
    ASSERT_TRUE(store->set_int("levels", 7));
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
    std::vector<std::string> said;
    for (std::size_t i = lines_before; i < w->console().lines().size(); ++i)
      if (w->console().lines()[i].find(path) != std::string::npos) said.push_back(w->console().lines()[i]);
    ASSERT_EQ(said.size(), 1u) << "one line for the two failed writes";
    EXPECT_NE(said[0].find("not saved"), std::string::npos) << said[0];

    // The panel shown again is the game's next save: it brings the failed one along.
    disk.make_room();
    sd::GameObject& panel = w.object(w.panel("cmplt_panel"));
    panel.set_active(false);
    panel.set_active(true);
    EXPECT_EQ(w.prefs("coins"), 820);
    EXPECT_EQ(w.prefs("levels"), 8);
  }
  std::string warning, error;
  auto reopened = sd::SettingsStore::open(path, &warning, &error);
  ASSERT_TRUE(reopened) << error;
  EXPECT_EQ(reopened->get_int("coins"), 820);
  EXPECT_EQ(reopened->get_int("levels"), 8);
}

}  // namespace
