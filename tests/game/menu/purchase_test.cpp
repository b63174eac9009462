// Buying cars with coins, the car panel's lock display, and the saturating change of a saved
// integer that every coin and ownership change goes through.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "game/state/saved_progress.h"
#include "platform/ui/ui_components.h"
#include "tests/game/menu/menu_world.h"

namespace {

// Buys cars through the menu's unlock handlers, checks which lock images and buy buttons show for
// each car, and tests the integer addition underneath. Saved coins and ownership are mostly
// written before the menu's first frame; a test then walks to its car with select_car and runs a
// frame, since frames keep the lock display up to date. Cars 2, 3 and 4 are saved under "cars",
// "carss" and "carsss", and their buttons and locks are numbered one lower than the car.
const char* const kLockParts[] = {"buy1", "buy2", "buy3", "lockimg1", "lockimg2", "lockimg3"};

// Expects the menu to stand at car 1 and only walks right: car 3 takes rgt1 and then rgt2. A
// second call on the same menu would not start from car 1 again.
void select_car(game::mainmanu& m, int car) {
  if (car >= 2) m.rgt1();
  if (car >= 3) m.rgt2();
  if (car >= 4) m.rgt3();
}

struct Buy {
  const char* what;
  int coins;
  int car;
  void (game::mainmanu::*unlock)();
  const char* key;
  int coins_after;
  int key_after;
  bool bought;
};

class Purchase : public ::testing::TestWithParam<Buy> {};

TEST_P(Purchase, ChargesThePriceOrShowsTheNotice) {
  const Buy& c = GetParam();
  sdtest::MenuWorld w([&](sd::World& world) { world.prefs().set_int("coins", c.coins); });
  auto& m = w.menu();
  m.maintocar();
  select_car(m, c.car);
  w.step();
  const std::string buy = "Canvas/car_panel/buy" + std::to_string(c.car - 1);
  const std::string lock = "Canvas/car_panel/lockimg" + std::to_string(c.car - 1);
  ASSERT_TRUE(w.active(buy));
  ASSERT_TRUE(w.active(lock));
  (m.*c.unlock)();
  EXPECT_EQ(w.prefs("coins"), c.coins_after);
  EXPECT_EQ(w.prefs(c.key), c.key_after);
  EXPECT_EQ(w.active(buy), !c.bought);
  EXPECT_EQ(w.active(lock), !c.bought);
  EXPECT_EQ(w.active("Canvas/car_panel/purchased"), c.bought);
  EXPECT_EQ(w.active("Canvas/car_panel/sorry"), !c.bought);
  w.step();
  EXPECT_EQ(m.coin_txt->text, std::to_string(c.coins_after)) << "the coin text follows in the same frame";
  // With the frame above, 0.9 s stays inside the notice's one second and the next 0.15 s goes past
  // it.
  w.run_for(0.9f);
  EXPECT_TRUE(w.active(c.bought ? "Canvas/car_panel/purchased" : "Canvas/car_panel/sorry"));
  w.run_for(0.15f);
  EXPECT_FALSE(w.active("Canvas/car_panel/purchased"));
  EXPECT_FALSE(w.active("Canvas/car_panel/sorry"));
  EXPECT_EQ(w.active(buy), !c.bought) << "the lock display agrees every frame";
}

// The prices are 2000, 5000 and 7000. An exact 2000 buys car 2 and leaves 0, so the comparison
// with the price includes equality, while 1999 and 6999 are one coin short and stay untouched. Car
// 3 from 7000 leaves 2000.
INSTANTIATE_TEST_SUITE_P(
    Cars, Purchase,
    ::testing::Values(Buy{"car2_short_by_one", 1999, 2, &game::mainmanu::unlock1, "cars", 1999, 0, false},
                      Buy{"car2_exact_price", 2000, 2, &game::mainmanu::unlock1, "cars", 0, 1, true},
                      Buy{"car3_from_7000", 7000, 3, &game::mainmanu::unlock2, "carss", 2000, 1, true},
                      Buy{"car4_exact_price", 7000, 4, &game::mainmanu::unlock3, "carsss", 0, 1, true},
                      Buy{"car4_short", 6999, 4, &game::mainmanu::unlock3, "carsss", 6999, 0, false}),
    [](const auto& p) { return std::string(p.param.what); });

// Car 3 takes 5000 of the 7000 coins, and the 2000 left are exactly the price of car 2, so both
// end up owned with no coins over.
TEST(Purchase, WhatIsLeftAfterCarThreeBuysCarTwo) {
  sdtest::MenuWorld w([](sd::World& world) { world.prefs().set_int("coins", 7000); });
  auto& m = w.menu();
  m.maintocar();
  select_car(m, 3);
  m.unlock2();
  m.lft1();
  w.step();  // the buy button shows from the next frame's lock display
  w.component<sd::Button>("Canvas/car_panel/buy1").click();
  EXPECT_EQ(w.prefs("coins"), 0);
  EXPECT_EQ(w.prefs("cars"), 1);
  EXPECT_EQ(w.prefs("carss"), 1);
}

// A second press while the notice shows starts a second timer; the first to end hides it.
TEST(Purchase, TheFirstNoticeTimerToEndHidesIt) {
  // No coins are saved in this world, so each unlock1() brings up the notice and charges nothing.
  sdtest::MenuWorld w;
  auto& m = w.menu();
  m.rgt1();
  m.unlock1();
  w.run_for(0.5f);
  m.unlock1();
  // This is 1.05 s after the first press, so the first timer has ended, while the second would run
  // until about 1.5 s.
  w.run_for(0.55f);
  EXPECT_FALSE(w.active("Canvas/car_panel/sorry"));
}

struct LockCase {
  int car;
  const char* owned_key;  // set to 1 first, or null
  std::set<std::string> shown;
};

TEST(LockDisplay, ShowsTheSelectedUnownedCarsLockAndBuyButtonOnly) {
  // Car 1 has no lock at all. The last case owns car 2 but shows car 3, which must stay locked:
  // each car looks only at its own key.
  const LockCase cases[] = {
      {1, nullptr, {}},
      {2, nullptr, {"buy1", "lockimg1"}},
      {3, nullptr, {"buy2", "lockimg2"}},
      {4, nullptr, {"buy3", "lockimg3"}},
      {2, "cars", {}},
      {3, "carss", {}},
      {4, "carsss", {}},
      {3, "cars", {"buy2", "lockimg2"}},
  };
  for (const LockCase& c : cases) {
    sdtest::MenuWorld w([&](sd::World& world) {
      if (c.owned_key) world.prefs().set_int(c.owned_key, 1);
    });
    select_car(w.menu(), c.car);
    w.step();
    for (const char* part : kLockParts)
      EXPECT_EQ(w.active(std::string("Canvas/car_panel/") + part), c.shown.count(part) == 1)
          << "car " << c.car << " owned " << (c.owned_key ? c.owned_key : "-") << ": " << part;
  }
}

TEST(LockDisplay, AnyOtherCarValueLeavesThemAsTheyAre) {
  sdtest::MenuWorld w;
  // Car 2 is chosen first so that a lock is showing; otherwise leaving the display alone would
  // look the same as hiding it.
  select_car(w.menu(), 2);
  w.step();
  for (const int odd : {0, 5, -1}) {
    // Written directly, because the arrows only move between cars 1 and 4.
    game::mainmanu::forcar = odd;
    w.step();
    EXPECT_TRUE(w.active("Canvas/car_panel/lockimg1")) << odd;
    EXPECT_FALSE(w.active("Canvas/car_panel/lockimg2")) << odd;
  }
}

// Sums inside the int range are exact, and those outside it stop at the nearer end. INT_MAX - 10
// plus 20 would overflow and gives INT_MAX, and INT_MIN + 5 minus 10 gives INT_MIN. The second
// half repeats this through a saved key, where the result must also be stored.
TEST(SavedProgress, AdditionsHoldAtTheIntegerRange) {
  struct {
    int value, amount, sum;
  } const cases[] = {
      {0, 20, 20},
      {2000, -2000, 0},
      {INT_MAX - 10, 20, INT_MAX},
      {INT_MAX - 20, 20, INT_MAX},
      {INT_MAX - 1, 1, INT_MAX},
      {INT_MAX, 0, INT_MAX},
      {INT_MAX, 1, INT_MAX},
      {INT_MAX, 1000, INT_MAX},
      {INT_MAX, INT_MAX, INT_MAX},
      {INT_MAX, -2000, INT_MAX - 2000},
      {INT_MIN + 5, -10, INT_MIN},
      {-5, 3, -2},
  };
  for (const auto& c : cases) EXPECT_EQ(game::progress::add_saturating(c.value, c.amount), c.sum) << c.value << " + " << c.amount;
  sdtest::TestWorld empty;
  sd::World& world = *empty;
  // The key does not exist yet and counts as 0, so the result is 700.
  EXPECT_TRUE(game::progress::add_to_key(world, "coins", 700));
  EXPECT_EQ(world.prefs().get_int("coins"), 700);
  world.prefs().set_int("coins", INT_MAX - 1);
  EXPECT_TRUE(game::progress::add_to_key(world, "coins", 1000));
  EXPECT_EQ(world.prefs().get_int("coins"), INT_MAX);
  world.prefs().set_int("coins", INT_MIN + 5);
  EXPECT_TRUE(game::progress::add_to_key(world, "coins", -10));
  EXPECT_EQ(world.prefs().get_int("coins"), INT_MIN);
}

// A wrapped ownership count would read as "not owned" again.
TEST(Purchase, AnOwnershipCountAtTheTopStaysOwned) {
  sdtest::MenuWorld w([](sd::World& world) {
    world.prefs().set_int("coins", INT_MAX);
    world.prefs().set_int("cars", INT_MAX);
  });
  select_car(w.menu(), 2);
  // Called directly, since an owned car shows no buy button. The count is already at INT_MAX and
  // must hold there when one more is added.
  w.menu().unlock1();
  EXPECT_EQ(w.prefs("cars"), INT_MAX);
  EXPECT_EQ(w.prefs("coins"), INT_MAX - 2000);
  w.step();
  EXPECT_FALSE(w.active("Canvas/car_panel/lockimg1"));
}

}  // namespace
