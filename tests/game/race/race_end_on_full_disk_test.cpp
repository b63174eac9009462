// Finishing a race when the progress cannot be saved: the panel and its image show, the
// console says the save failed, and the prize is saved with the next save.

#include <gtest/gtest.h>

#include <string>

#include "game/driving/gameplay.h"
#include "tests/game/driving/drive_world.h"
#include "tests/support/small_disk.h"
#include "tests/support/store_on_disk.h"

namespace {

TEST(RaceEndOnAFullDisk, SaysSoAndThePrizeIsSavedWithTheNextSave) {
  sdtest::SmallDisk disk;
  const std::string path = disk.file("settings.db");
  {
    auto store = sdtest::store_holding(path, {{"coins", 500}});
    ASSERT_TRUE(store);
    sdtest::DriveWorld w({.car = 3, .level = 0, .mode = 2}, {}, std::move(store));
    w.settle();
    disk.fill();
    const std::size_t lines_before = w->console().lines().size();

    w.place_at("mode2/track/finish_line", -2.5f);  // the racers stand at the start: fifth
    ASSERT_TRUE(w.run_until([&] { return w.shown(w.panel("race_cmplt")); }, 5)) << "the race-complete panel";
    EXPECT_EQ(game::gameplay::car_P, 5);
    EXPECT_TRUE(w.shown(w.panel("race_cmplt/img5")));
    EXPECT_EQ(w.prefs("coins"), 500);
    EXPECT_EQ(sdtest::lines_with(w->console().lines(), lines_before, "not saved").size(), 1u);

    disk.make_room();
    sd::GameObject& panel = w.object(w.panel("race_cmplt"));
    panel.set_active(false);
    panel.set_active(true);
    EXPECT_EQ(w.prefs("coins"), 900) << "both showings' prizes";
  }
  auto reopened = sdtest::store_holding(path);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->get_int("coins"), 900);
}

}  // namespace
