// Finishing a race when the progress cannot be saved: the panel and its image show, the
// console says the save failed, and the prize is saved with the next save.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/driving/gameplay.h"
#include "tests/game/driving/drive_world.h"
#include "tests/support/small_disk.h"

namespace {

TEST(RaceEndOnAFullDisk, SaysSoAndThePrizeIsSavedWithTheNextSave) {
  sdtest::SmallDisk disk;
  const std::string path = disk.file("settings.db");
  {
    std::string warning, error;
    auto store = sd::SettingsStore::open(path, &warning, &error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->set_int("coins", 500));
    sdtest::DriveWorld w({.car = 3, .level = 0, .mode = 2}, {}, std::move(store));
    w.settle();
    disk.fill();
    const std::size_t lines_before = w->console().lines().size();

    w.place_at("mode2/track/finish_line", -2.5f);  // the racers stand at the start: fifth
    ASSERT_TRUE(w.run_until([&] { return w.shown(w.panel("race_cmplt")); }, 5)) << "the race-complete panel";
    EXPECT_EQ(game::gameplay::car_P, 5);
    EXPECT_TRUE(w.shown(w.panel("race_cmplt/img5")));
    EXPECT_EQ(w.prefs("coins"), 500);
    std::vector<std::string> said;
    for (std::size_t i = lines_before; i < w->console().lines().size(); ++i)
      if (w->console().lines()[i].find("not saved") != std::string::npos) said.push_back(w->console().lines()[i]);
    EXPECT_EQ(said.size(), 1u);

    disk.make_room();
    sd::GameObject& panel = w.object(w.panel("race_cmplt"));
    panel.set_active(false);
    panel.set_active(true);
    EXPECT_EQ(w.prefs("coins"), 900) << "both showings' prizes";
  }
  std::string warning, error;
  auto reopened = sd::SettingsStore::open(path, &warning, &error);
  ASSERT_TRUE(reopened) << error;
  EXPECT_EQ(reopened->get_int("coins"), 900);
}

}  // namespace
