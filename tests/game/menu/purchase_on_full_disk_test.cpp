// Buying a car when the purchase cannot be saved: the car stays locked, the coins stay, the
// console says why, and the same press works once there is room.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/ui_components.h"
#include "tests/game/menu/menu_world.h"
#include "tests/support/small_disk.h"
#include "tests/support/store_on_disk.h"

namespace {

// Presses the buy button of car 2 twice with 7000 coins, first on a full disk and then with room.
// The disk is filled only after the menu is open and the button shows, so the failed save belongs
// to the purchase. The first press must leave the saved keys, the panel and the coin text as they
// were and add one console line; the second charges 2000 and unlocks the car.
TEST(PurchaseOnAFullDisk, TheCarIsNotUnlockedUntilThePurchaseIsSaved) {
  // Declared first so that it is destroyed last, after the world that owns the store on it.
  sdtest::SmallDisk disk;
  const std::string path = disk.file("settings.db");
  auto store = sdtest::store_holding(path, {{"coins", 7000}});
  ASSERT_TRUE(store);
  sdtest::MenuWorld w([](sd::World&) {}, std::move(store));
  auto& m = w.menu();
  m.maintocar();
  m.rgt1();
  // The buy button is switched on by the next frame and not by rgt1(), so a frame must run before
  // it is looked for.
  w.step();
  ASSERT_TRUE(w.active("Canvas/car_panel/buy1"));
  auto& buy = w.component<sd::Button>("Canvas/car_panel/buy1");

  disk.fill();
  const std::size_t lines_before = w->console().lines().size();
  buy.click();
  w.step();
  EXPECT_EQ(w.prefs("cars"), 0);
  EXPECT_EQ(w.prefs("coins"), 7000);
  EXPECT_TRUE(w.active("Canvas/car_panel/buy1"));
  EXPECT_TRUE(w.active("Canvas/car_panel/lockimg1"));
  EXPECT_FALSE(w.active("Canvas/car_panel/purchased")) << "no CAR UNLOCKED! for a purchase that did not happen";
  EXPECT_FALSE(w.active("Canvas/car_panel/sorry"));
  EXPECT_EQ(m.coin_txt->text, "7000");
  const auto& lines = w->console().lines();
  ASSERT_EQ(lines.size(), lines_before + 1);
  EXPECT_NE(lines.back().find("car not bought"), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find(path), std::string::npos) << lines.back();
  w.run_for(2);
  EXPECT_EQ(w.prefs("cars"), 0) << "a failed purchase is not saved later behind the player's back";

  disk.make_room();
  buy.click();
  w.step();
  EXPECT_EQ(w.prefs("cars"), 1);
  EXPECT_EQ(w.prefs("coins"), 5000);
  EXPECT_TRUE(w.active("Canvas/car_panel/purchased"));
  EXPECT_FALSE(w.active("Canvas/car_panel/lockimg1"));
  EXPECT_EQ(std::count_if(w->console().lines().begin(), w->console().lines().end(),
                          [&](const std::string& l) { return l.find(path) != std::string::npos; }),
            1)
      << "nothing more is said about the store";
}

}  // namespace
