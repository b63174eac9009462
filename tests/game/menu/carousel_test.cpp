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

struct Card {
  std::string title;
  float speed, acceleration, handling;
};

Card read_card(sdtest::MenuWorld& w) {
  const std::string card = "Canvas/car_panel/card/";
  auto bar = [&](const char* name) { return w.component<sd::Image>(card + name + "/back/bar").fill; };
  return {w.component<sd::Text>(card + "name").text, bar("speed"), bar("acceleration"), bar("handling")};
}

// The card under the carousel names the car shown, from the car table, and its three bars rise
// with the price; walking back shows each car's card again.
TEST(Carousel, TheCardNamesTheCarShownAndItsBarsRiseWithThePrice) {
  sdtest::MenuWorld w;
  sd::window::InputRouter router;
  w.menu().maintocar();
  w.step();
  ASSERT_TRUE(w.shown("Canvas/car_panel/card"));
  std::vector<Card> seen(5);
  seen[1] = read_card(w);
  for (const Step& s : kWalk) {
    click_on_screen(w, router, std::string("Canvas/car_panel/") + s.arrow);
    w.step();
    const Card card = read_card(w);
    const sd::Asset* entry = w->assets().find("car", "car" + std::to_string(s.car));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(sd::Value(card.title), *entry->get("title")) << s.arrow;
    if (seen[static_cast<std::size_t>(s.car)].title.empty()) {
      seen[static_cast<std::size_t>(s.car)] = card;
    } else {
      const Card& before = seen[static_cast<std::size_t>(s.car)];
      EXPECT_EQ(card.title, before.title) << s.arrow;
      EXPECT_EQ(card.speed, before.speed) << s.arrow;
    }
  }
  EXPECT_EQ(read_card(w).title, seen[1].title) << "back at car 1";
  for (int car = 1; car <= 4; ++car) {
    const Card& c = seen[static_cast<std::size_t>(car)];
    for (float fill : {c.speed, c.acceleration, c.handling}) {
      EXPECT_GT(fill, 0) << c.title;
      EXPECT_LE(fill, 1) << c.title;
    }
    if (car == 1) continue;
    const Card& cheaper = seen[static_cast<std::size_t>(car - 1)];
    EXPECT_NE(c.title, cheaper.title);
    EXPECT_GT(c.speed, cheaper.speed) << c.title;
    EXPECT_GT(c.acceleration, cheaper.acceleration) << c.title;
    EXPECT_GT(c.handling, cheaper.handling) << c.title;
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
