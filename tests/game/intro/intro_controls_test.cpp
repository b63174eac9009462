// The driving controls belong to driving: while the levels-mode flight or the race intro runs,
// the chosen car's pedals and buttons are not drawn, and a key, a pad control or a finger where
// the gas pedal is drawn drives nothing; once the intro hands over (the skip button, the flight's
// arrival, the race's cut) they are on screen and the same press drives the car.

#include <gtest/gtest.h>

#include <string>

#include "game/intro/start.h"
#include "game/intro/start1.h"
#include "game/vehicle/boost.h"
#include "platform/render/render_components.h"
#include "tests/game/vehicle/boost_world.h"

namespace {

using sdtest::BoostWorld;
using sdtest::Choice;

// The middle of the gas pedal on a 1280x720 screen, where the driving layer draws it.
constexpr float kGasX = 1130, kGasY = 560;

enum class Press { Key, Pad, Finger };

void gas(BoostWorld& w, Press how, bool down) {
  switch (how) {
    case Press::Key:
      w.key("up", down);
      break;
    case Press::Pad:
      w.pad("righttrigger", down);
      break;
    case Press::Finger:
      w.touch_at(kGasX, kGasY, down);
      break;
  }
}

float moved(const sd::Vec3& from, const sd::Vec3& to) { return sd::Vec3{to.x - from.x, 0, to.z - from.z}.length(); }

bool any_control_drawn(BoostWorld& w) {
  for (const char* c : {"gas", "brake", "left", "right", "handbrake", "pause", "reborn", "boost", "cam1_btn", "coins"})
    if (w.drawn(w.control(c))) return true;
  return false;
}

// The intro still running, its end as the game brings it, and the wait until the car may move.
bool flying(BoostWorld& w) { return w.component<game::start>("mode1/start_cam").mov; }
bool before_cut(BoostWorld& w) { return !w.shown("mode2/race_hud"); }
void skip_button(BoostWorld& w) {
  w.touch("mode1/intro_ui/skip", true);
  w.touch("mode1/intro_ui/skip", false);
}
void arrival(BoostWorld& w) {
  ASSERT_TRUE(w.run_until([&] { return !flying(w); }, 30));
}
void cut(BoostWorld& w) {
  ASSERT_TRUE(w.run_until([&] { return !before_cut(w); }, 20));
}
void at_once(BoostWorld&) {}
void go(BoostWorld& w) {
  auto& countdown = w.component<game::start1>("mode2/race_start");
  ASSERT_TRUE(w.run_until([&] { return countdown.txt->text == "GO"; }, 10));
}

struct IntroCase {
  const char* name;
  Choice choice;
  Press press;
  bool (*in_intro)(BoostWorld&);
  void (*hand_over)(BoostWorld&);
  void (*free_to_go)(BoostWorld&);
};

// clang-format off
const IntroCase kCases[] = {
    {"levels_key_then_skip_button", {.car = 1, .level = 1, .intro = true}, Press::Key, flying, skip_button, at_once},
    {"levels_finger_then_skip_button", {.car = 3, .level = 2, .intro = true}, Press::Finger, flying, skip_button, at_once},
    {"levels_pad_then_arrival", {.car = 2, .level = 7, .intro = true}, Press::Pad, flying, arrival, at_once},
    {"race_key_then_cut", {.car = 2, .level = 0, .mode = 2, .intro = true}, Press::Key, before_cut, cut, go},
    {"race_finger_then_cut", {.car = 4, .level = 0, .mode = 2, .intro = true}, Press::Finger, before_cut, cut, go},
};
// clang-format on

class IntroControls : public ::testing::TestWithParam<IntroCase> {};

TEST_P(IntroControls, AreNotOnScreenAndDriveNothingUntilTheHandOver) {
  const IntroCase& c = GetParam();
  BoostWorld w(c.choice);
  w.run_for(1);  // the car at rest on its spot, the intro under way
  ASSERT_TRUE(c.in_intro(w));

  EXPECT_FALSE(any_control_drawn(w)) << "no driving control over the intro";
  const sd::Vec3 at = w.pose().position();
  // Nor does anything else of the driving layer act: pause, the camera switch, the boost.
  for (const char* k : {"escape", "p", "c"}) {
    w.key(k, true);
    w.key(k, false);
    EXPECT_EQ(w->time_scale(), 1) << "after " << k;
  }
  gas(w, c.press, true);
  w.key("b", true);
  w.run_for(2);
  ASSERT_TRUE(c.in_intro(w));
  EXPECT_FALSE(w.pedal("gas").pressing);
  EXPECT_LT(moved(at, w.pose().position()), 0.05f) << "the car stays where it stood";
  EXPECT_EQ(game::boost::cam_count, 0) << "still the chase camera";
  EXPECT_EQ(w.boost().count, 0) << "no boost";
  gas(w, c.press, false);
  w.key("b", false);

  c.hand_over(w);
  ASSERT_FALSE(c.in_intro(w));
  const auto pedal = w.drawn(w.control("gas"));
  ASSERT_TRUE(pedal) << "the gas pedal comes with the driving layer";
  EXPECT_TRUE(pedal->contains(kGasX, kGasY));
  c.free_to_go(w);

  const sd::Vec3 from = w.pose().position();
  gas(w, c.press, true);
  w.run_for(2);
  EXPECT_TRUE(w.pedal("gas").pressing);
  EXPECT_GT(moved(from, w.pose().position()), 3) << "the same press drives the car";
  gas(w, c.press, false);
  EXPECT_FALSE(w.pedal("gas").pressing);
}

INSTANTIATE_TEST_SUITE_P(Intro, IntroControls, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
