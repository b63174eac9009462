// The level grid as progress stands: completed levels darker with their best time, the open one
// bright, locked ones still showing their number beneath the lock.

#include <gtest/gtest.h>

#include "platform/ui/ui_components.h"
#include "tests/game/menu/menu_world.h"

namespace {

TEST(LevelTiles, CompletedOpenAndLockedLevelsLookApart) {
  sdtest::MenuWorld w([](sd::World& world) {
    world.prefs().set_int("levels", 4);
    world.prefs().set_int("BestTime2", 4567);
  });
  w.menu().maintocar();
  w.menu().cartomode();
  w.menu().modetolevel();
  w.step();
  struct Case {
    int level;
    const char* best;
    bool dark, locked;
  };
  const Case cases[] = {{1, "done", true, false}, {2, "0:45.67", true, false}, {3, "done", true, false},
                        {4, "", false, false},    {5, "", false, true},        {30, "", false, true}};
  const sd::Color open = w.component<sd::Image>("Canvas/level_panel/level4").color;
  for (const Case& c : cases) {
    const std::string tile = "Canvas/level_panel/level" + std::to_string(c.level);
    SCOPED_TRACE(tile);
    EXPECT_EQ(w.component<sd::Text>(tile + "/best").text, c.best);
    const sd::Color col = w.component<sd::Image>(tile).color;
    EXPECT_EQ(col.g < open.g - 0.1f, c.dark);
    EXPECT_EQ(w.shown(tile + "/lock"), c.locked);
    EXPECT_EQ(w.component<sd::Text>(tile + "/label").text, std::to_string(c.level)) << "the number, under a lock too";
  }
}

}  // namespace
