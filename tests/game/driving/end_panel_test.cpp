// The end panels wait for their own buttons: the keys, the pad and clicks anywhere else reach
// nothing behind them, and a failed run banks nothing whatever is pressed.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/driving/gameplay.h"
#include "platform/window/input_router.h"
#include "platform/window/ui_layout.h"
#include "tests/game/driving/drive_world.h"

namespace {

using sdtest::Choice;
using sdtest::DriveWorld;
using Kind = sd::window::InputEvent::Kind;

constexpr float kWidth = 1280, kHeight = 720;

// A player at the window: keys, the pad and the mouse through the game's input routing.
struct Player {
  explicit Player(DriveWorld& world) : w(world) {}
  DriveWorld& w;
  sd::window::InputRouter router;

  void send(Kind kind, const std::string& control, float x = 0, float y = 0) {
    sd::window::InputEvent e;
    e.kind = kind;
    e.control = control;
    e.x = x;
    e.y = y;
    router.handle(*w, e, kWidth, kHeight);
  }
  void key(const std::string& k) {
    send(Kind::KeyDown, k);
    send(Kind::KeyUp, k);
  }
  void pad(const std::string& p) {
    send(Kind::PadDown, p);
    send(Kind::PadUp, p);
  }
  // Clicks the middle of the object's rect; false when it is not on screen.
  bool click(const std::string& path) {
    const sd::window::UiLayout layout = sd::window::layout_ui(*w, kWidth, kHeight);
    for (const auto& e : layout.elements)
      if (e.object->path() == path) {
        const float x = (e.box.x0 + e.box.x1) / 2, y = (e.box.y0 + e.box.y1) / 2;
        send(Kind::PointerDown, "", x, y);
        send(Kind::PointerUp, "", x, y);
        return true;
      }
    return false;
  }
};

struct EndCase {
  const char* name;
  Choice choice;
  const char* panel;
  // Ends the run the way a player would.
  std::function<void(DriveWorld&)> reach;
};

void fail_in_the_oil(DriveWorld& w) {
  w.settle();
  const sd::Vec3 oil = w.object("level1/oil").transform().position();
  w.place({oil.x, 0.6f, oil.z});
  w.step(2);
}

void cross_the_finish(DriveWorld& w) {
  w.settle();
  const sd::Vec3 finish = w.object("level1/finish").transform().position();
  w.place({finish.x, 0.6f, finish.z - 2.5f});
  w.run_for(7.2f);
}

void cross_the_finish_line(DriveWorld& w) {
  w.settle();
  const sd::Vec3 line = w.object("mode2/track/finish_line").transform().position();
  w.place({line.x, 0.6f, line.z - 2.5f});
  w.run_for(4.2f);
}

class EndPanel : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndPanel, OnlyItsOwnButtonsAct) {
  const EndCase& c = GetParam();
  DriveWorld w(c.choice);
  Player p(w);
  c.reach(w);
  const std::string panel = w.panel(c.panel);
  ASSERT_TRUE(w.shown(panel));
  ASSERT_EQ(w->time_scale(), 0);
  const int coins = w.prefs("coins"), levels = w.prefs("levels");
  const sd::Vec3 at = w.pose().position();

  // Everything that pauses, resumes, drives or respawns, each tried twice (pause, then resume).
  for (int round = 0; round < 2; ++round) {
    p.key("escape");
    p.key("p");
    p.pad("start");
    EXPECT_TRUE(p.click(w.root() + "/controls/pause")) << "the pause button is on screen";
    p.click(w.root() + "/controls/reborn");
    p.click(w.root() + "/controls/gas");
    EXPECT_FALSE(w.shown(w.panel("pause_panel"))) << round;
    EXPECT_EQ(w->time_scale(), 0) << round;
  }
  p.send(Kind::KeyDown, "up");
  p.send(Kind::PadDown, "righttrigger");
  EXPECT_FALSE(w.pedal("gas").pressing) << "no pedal is pressed behind the panel";
  w.play().resume();  // what Esc would have clicked, called straight
  w.play().pause();
  w.step(120);
  EXPECT_EQ(w->time_scale(), 0);
  EXPECT_FALSE(w.shown(w.panel("pause_panel")));
  EXPECT_TRUE(w.shown(panel));
  EXPECT_EQ(w.pose().position(), at);
  EXPECT_EQ(w.prefs("coins"), coins);
  EXPECT_EQ(w.prefs("levels"), levels);
  p.send(Kind::KeyUp, "up");
  p.send(Kind::PadUp, "righttrigger");

  // The panel's own button still works.
  ASSERT_TRUE(p.click(panel + "/restart"));
  EXPECT_EQ(w->time_scale(), 1);
}

INSTANTIATE_TEST_SUITE_P(Gameplay, EndPanel,
                         ::testing::Values(EndCase{"failed", {.level = 1}, "fail_panel", fail_in_the_oil},
                                           EndCase{"complete", {.level = 1}, "cmplt_panel", cross_the_finish},
                                           EndCase{"race", {.car = 2, .level = 0, .mode = 2}, "race_cmplt", cross_the_finish_line}),
                         [](const auto& param) { return std::string(param.param.name); });

// The way out that used to exist: pause over the failure panel, resume, drive on to the finish.
TEST(FailedRun, BanksNothingWhateverIsPressed) {
  DriveWorld w({.level = 1});
  Player p(w);
  fail_in_the_oil(w);
  ASSERT_TRUE(w.shown(w.panel("fail_panel")));
  p.key("escape");
  p.key("escape");
  p.send(Kind::KeyDown, "up");
  w.run_for(15);
  const sd::Vec3 finish = w.object("level1/finish").transform().position();
  w.place({finish.x, 0.6f, finish.z - 2.5f});  // even a car that reached the finish
  w.rb().set_velocity({0, 0, 20});
  p.key("escape");
  w.run_for(10);
  p.send(Kind::KeyUp, "up");
  EXPECT_FALSE(w.shown(w.panel("cmplt_panel")));
  // Even if something set the clock going again, a failed run does not finish.
  w->set_time_scale(1);
  w.run_for(10);
  EXPECT_FALSE(w.shown(w.panel("cmplt_panel")));
  EXPECT_EQ(w.prefs("coins"), 0);
  EXPECT_EQ(w.prefs("levels"), 0);
}

}  // namespace
