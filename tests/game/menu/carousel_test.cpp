// The car carousel: the walk 1 -> 4 -> 1 through the scene's own arrows and models.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/ui/ui_components.h"
#include "tests/game/menu/menu_world.h"

namespace {

const std::vector<std::string> kCars = {"car1", "car2", "car3", "car4"};
const std::vector<std::string> kArrows = {"right1", "right2", "right3", "left1", "left2", "left3"};

struct Step {
  void (game::mainmanu::*handler)();
  const char* name;
  int car;
  std::set<std::string> arrows;
};

void expect_carousel(sdtest::MenuWorld& w, int car, const std::set<std::string>& arrows, const char* after) {
  EXPECT_EQ(game::mainmanu::forcar, car) << after;
  for (std::size_t i = 0; i < kCars.size(); ++i)
    EXPECT_EQ(w.active("Showroom/" + kCars[i]), static_cast<int>(i) + 1 == car) << after << ": " << kCars[i];
  for (const auto& arrow : kArrows)
    EXPECT_EQ(w.active("Canvas/car_panel/" + arrow), arrows.count(arrow) == 1) << after << ": " << arrow;
}

TEST(Carousel, WalksRightToCarFourAndBackWithTheArrowsOfEachCar) {
  sdtest::MenuWorld w;
  w.menu().maintocar();
  expect_carousel(w, 1, {"right1"}, "start");
  const Step walk[] = {
      {&game::mainmanu::rgt1, "rgt1", 2, {"right2", "left2"}},
      {&game::mainmanu::rgt2, "rgt2", 3, {"right3", "left1"}},
      {&game::mainmanu::rgt3, "rgt3", 4, {"left3"}},
      {&game::mainmanu::lft3, "lft3", 3, {"right3", "left1"}},
      {&game::mainmanu::lft1, "lft1", 2, {"right2", "left2"}},
      {&game::mainmanu::lft2, "lft2", 1, {"right1"}},
  };
  const sd::AudioSource* click = w.menu().btn;
  int clicks = click->plays();
  for (const Step& s : walk) {
    (w.menu().*s.handler)();
    EXPECT_EQ(click->plays(), ++clicks) << s.name;
    expect_carousel(w, s.car, s.arrows, s.name);
    w.step();
  }
}

TEST(Carousel, EachArrowButtonCallsItsOwnHandler) {
  sdtest::MenuWorld w;
  w.menu().maintocar();
  for (const char* arrow : {"right1", "right2", "right3", "left3", "left1", "left2"}) {
    w.component<sd::Button>(std::string("Canvas/car_panel/") + arrow).click();
    w.step();
  }
  EXPECT_EQ(game::mainmanu::forcar, 1);
  EXPECT_TRUE(w.active("Showroom/car1"));
  EXPECT_TRUE(w.active("Canvas/car_panel/right1"));
}

// lft3 sets car 3's lock display itself; the other arrows leave it to the next frame.
TEST(Carousel, LeftFromCarFourShowsCarThreesLockAtOnce) {
  for (const bool owned : {false, true}) {
    sdtest::MenuWorld w([owned](sd::World& world) { world.prefs().set_int("carss", owned ? 1 : 0); });
    w.menu().maintocar();
    w.menu().rgt1();
    w.menu().rgt2();
    w.menu().rgt3();
    w.step();
    ASSERT_TRUE(w.active("Canvas/car_panel/lockimg3"));
    w.menu().lft3();
    EXPECT_EQ(w.active("Canvas/car_panel/lockimg2"), !owned);
    EXPECT_EQ(w.active("Canvas/car_panel/buy2"), !owned);
    EXPECT_FALSE(w.active("Canvas/car_panel/lockimg3"));
    EXPECT_FALSE(w.active("Canvas/car_panel/buy3"));
  }
}

}  // namespace
