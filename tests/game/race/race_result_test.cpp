// The race-complete panel pays the finishing position's prize into the saved coins and shows
// that position's image, each time it is shown.

#include <gtest/gtest.h>

#include <string>

#include "game/driving/gameplay.h"
#include "game/race/racecmplt.h"
#include "tests/support/test_world.h"

namespace {

// The panel is saved inactive so that the test decides when it is first shown, after the position
// and the coins are set. The images start hidden too, so one that is visible was switched on by
// the panel.
constexpr const char* kPanel = R"({"objects": [
  {"name": "panel", "active": false,
   "components": [{"type": "racecmplt", "img1": "panel/i1", "img2": "panel/i2", "img3": "panel/i3",
                   "img4": "panel/i4", "img5": "panel/i5"}],
   "children": [{"name": "i1", "active": false}, {"name": "i2", "active": false}, {"name": "i3", "active": false},
                {"name": "i4", "active": false}, {"name": "i5", "active": false}]}
]})";

// From 2500 coins the five places add 1000, 700, 500, 300 and 200. Positions outside 1 to 5 pay
// nothing and show no image.
TEST(RaceResult, PaysThePlacesPrizeAndShowsItsImage) {
  struct Case {
    int position;
    int shown;  // 0: no image
    int coins_after;
  };
  const Case cases[] = {
      {1, 1, 3500}, {2, 2, 3200}, {3, 3, 3000}, {4, 4, 2800}, {5, 5, 2700}, {0, 0, 2500}, {6, 0, 2500}, {-1, 0, 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    sdtest::TestWorld w;
    w->prefs().set_int("coins", 2500);
    w.load_text(kPanel);
    game::gameplay::car_P = c.position;
    // Activation alone pays and picks the image, as no frame runs before the checks. The position
    // therefore has to be set first.
    w.object("panel").set_active(true);
    EXPECT_EQ(w->prefs().get_int("coins"), c.coins_after);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(w.object("panel/i" + std::to_string(i)).active_self(), i == c.shown) << i;
  }
}

TEST(RaceResult, EveryShowingPaysAgain) {
  sdtest::TestWorld w;
  w.load_text(kPanel);
  game::gameplay::car_P = 2;
  for (int showing = 1; showing <= 2; ++showing) {
    w.object("panel").set_active(true);
    w.step();
    // Hiding the panel makes the next set_active(true) a new showing. Two second places at 700
    // each give 1400, counted from an empty balance.
    w.object("panel").set_active(false);
  }
  EXPECT_EQ(w->prefs().get_int("coins"), 1400);
  EXPECT_EQ(w->prefs().get_int("coins"), 2 * game::racecmplt::prize(2));
}

// The balance is 647 below the largest int, so a first prize of 1000 would overflow it. The sum
// stops at 2147483647 instead of wrapping to a negative number.
TEST(RaceResult, ABalanceAtTheTopStaysThere) {
  sdtest::TestWorld w;
  w->prefs().set_int("coins", 2147483000);
  w.load_text(kPanel);
  game::gameplay::car_P = 1;
  w.object("panel").set_active(true);
  EXPECT_EQ(w->prefs().get_int("coins"), 2147483647);
}

}  // namespace
