// The car carousel: the walk 1 -> 4 -> 1 through the scene's own arrows and models.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/ui/ui_components.h"
#include "platform/window/input_router.h"
#include "platform/window/ui_layout.h"
#include "tests/game/menu/menu_world.h"

namespace {

const std::vector<std::string> kCars = {"car1", "car2", "car3", "car4"};
const std::vector<std::string> kArrows = {"right1", "right2", "right3", "left1", "left2", "left3"};

struct Step {
  void (game::mainmanu::*handler)();
  const char* name;
  const char* arrow;  // the button that calls it
  int car;
  std::set<std::string> arrows;
};

// The walk 1 -> 4 -> 1, each step with the arrows it leaves shown.
const Step kWalk[] = {
    {&game::mainmanu::rgt1, "rgt1", "right1", 2, {"right2", "left2"}},
    {&game::mainmanu::rgt2, "rgt2", "right2", 3, {"right3", "left1"}},
    {&game::mainmanu::rgt3, "rgt3", "right3", 4, {"left3"}},
    {&game::mainmanu::lft3, "lft3", "left3", 3, {"right3", "left1"}},
    {&game::mainmanu::lft1, "lft1", "left1", 2, {"right2", "left2"}},
    {&game::mainmanu::lft2, "lft2", "left2", 1, {"right1"}},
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
  const sd::AudioSource* click = w.menu().btn;
  int clicks = click->plays();
  for (const Step& s : kWalk) {
    (w.menu().*s.handler)();
    EXPECT_EQ(click->plays(), ++clicks) << s.name;
    expect_carousel(w, s.car, s.arrows, s.name);
    w.step();
  }
}

// A press and release of the mouse over the middle of `path`, as the 1280x720 window lays the
// menu out; the topmost control there takes it.
void click_on_screen(sdtest::MenuWorld& w, sd::window::InputRouter& router, const std::string& path) {
  const sd::window::UiLayout layout = sd::window::layout_ui(*w, 1280, 720);
  for (const auto& e : layout.elements) {
    if (e.object != &w.object(path)) continue;
    sd::window::InputEvent press;
    press.kind = sd::window::InputEvent::Kind::PointerDown;
    press.x = (e.box.x0 + e.box.x1) / 2;
    press.y = (e.box.y0 + e.box.y1) / 2;
    sd::window::InputEvent release = press;
    release.kind = sd::window::InputEvent::Kind::PointerUp;
    router.handle(*w, press, 1280, 720);
    router.handle(*w, release, 1280, 720);
    return;
  }
  ADD_FAILURE() << path << " is not on the screen";
}

// Each arrow, clicked where the player sees it, makes its own step of the walk.
TEST(Carousel, EachArrowButtonCallsItsOwnHandler) {
  sdtest::MenuWorld w;
  sd::window::InputRouter router;
  w.menu().maintocar();
  w.step();
  const sd::AudioSource* click = w.menu().btn;
  int clicks = click->plays();
  for (const Step& s : kWalk) {
    click_on_screen(w, router, std::string("Canvas/car_panel/") + s.arrow);
    EXPECT_EQ(click->plays(), ++clicks) << s.arrow;
    expect_carousel(w, s.car, s.arrows, s.arrow);
    w.step();
  }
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
