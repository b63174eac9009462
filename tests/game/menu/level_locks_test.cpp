// The level panel's lock images follow "levels" when the menu starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "game/menu/levelimglock.h"
#include "tests/game/menu/menu_world.h"

namespace {

// Starts the menu with different saved values of "levels" and checks which lock images stay on,
// then checks the list of locks directly. The value is written in the callback that runs before
// the scene opens, so the locks are already set when the test reads them. A stored 8 leaves the
// locks from level 9 up. An absent key, 0, 1 and -4 all leave them from level 2, and both 30 and
// 31 clear every one.
struct Levels {
  std::optional<int> stored;  // absent when empty
  int first_locked;           // the lowest level whose lock still shows (31: none)
};

class LevelLocks : public ::testing::TestWithParam<Levels> {};

TEST_P(LevelLocks, HideTheLocksOfUnlockedLevelsAndLogTheValue) {
  const Levels& c = GetParam();
  sdtest::MenuWorld w([&](sd::World& world) {
    // An absent key stays unset instead of being written as 0, so the default is tested too; the
    // log line must still read "No: 0".
    if (c.stored) world.prefs().set_int("levels", *c.stored);
  });
  EXPECT_FALSE(w.active("Canvas/level_panel/level1/lock")) << "level 1 is always open";
  for (int level = 2; level <= 30; ++level)
    EXPECT_EQ(w.active("Canvas/level_panel/level" + std::to_string(level) + "/lock"), level >= c.first_locked)
        << "level " << level;
  const auto& lines = w->console().lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "No: " + std::to_string(c.stored.value_or(0))), 1);
}

INSTANTIATE_TEST_SUITE_P(Stored, LevelLocks,
                         ::testing::Values(Levels{std::nullopt, 2}, Levels{0, 2}, Levels{1, 2}, Levels{8, 9},
                                           Levels{30, 31}, Levels{31, 31}, Levels{-4, 2}));

TEST(LevelLocks, TheListHoldsOneLockPerLevelOverItsButton) {
  sdtest::MenuWorld w;
  const auto& levels = w.component<game::levelimglock>("level_locks").levels;
  ASSERT_EQ(levels.size(), 30u);
  for (std::size_t k = 0; k < levels.size(); ++k) {
    ASSERT_NE(levels[k], nullptr);
    EXPECT_EQ(levels[k]->parent()->name(), "level" + std::to_string(k + 1));
  }
}

// Entry 0 is never touched, and a value past the list stops at its end.
TEST(LevelLocks, UnlockLeavesEntryZeroAndStopsAtTheEnd) {
  sdtest::MenuWorld w;
  auto& locks = w.component<game::levelimglock>("level_locks");
  // Level 1's lock is off after the start, so it is switched on here; an unlock that touched entry
  // 0 would then show.
  locks.levels[0]->set_active(true);
  locks.unlock(1000);
  EXPECT_TRUE(locks.levels[0]->active_self());
  for (std::size_t k = 1; k < locks.levels.size(); ++k) EXPECT_FALSE(locks.levels[k]->active_self()) << k;
}

}  // namespace
