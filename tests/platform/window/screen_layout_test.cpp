// Nothing on the player's screen is drawn over anything else: every panel of the menu and of the
// driving scene, reached as a player reaches it, laid out at three window sizes and checked for
// texts over texts, texts over ad banners or over buttons they do not belong to, and controls
// that overlap or touch. The check itself on small fixtures first.

#include "platform/window/layout_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/driving/gameplay.h"
#include "platform/ui/ui_components.h"
#include "platform/window/sdk_ad_display.h"
#include "tests/game/driving/drive_world.h"
#include "tests/game/menu/menu_world.h"

namespace {

using sd::window::layout_faults;
using sd::window::layout_ui;
using sd::window::TextMeasure;

// One measure, built at first use and shared by all the tests here.
const TextMeasure& measure() {
  static const TextMeasure m;
  return m;
}

// The order matters: the ad display needs the scale that the layout works out, since banners are
// compared in the layout's own units. At a scale of 2, a window 1280 wide is 640 units. The
// display is made afresh on each call, so one window size leaves nothing behind for the next;
// without an ad system attached, setting the screen is skipped.
std::vector<std::string> faults_of(sd::World& world, float width, float height) {
  sd::SdkAdDisplay ads;
  ads.attach(world.system<sd::ads::AdsSdk>());
  const auto layout = layout_ui(world, width, height);
  if (ads.attached()) ads.set_screen(width / layout.scale, height / layout.scale);
  return layout_faults(layout, ads.shown_banners(), measure());
}

// Puts each fault on an indented line of its own for the failure message; no faults give an empty
// string.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += "\n  " + l;
  return s;
}

// A text element at `offset` (reference pixels from the screen's centre) inside `parent`.
std::string text_at(const char* name, int x, int y, const char* text, const char* children = "") {
  // The "children" key is written only when there are some, and `children` is then one or more
  // JSON objects joined by commas. Name and text go in unescaped, so they must hold no quotes or
  // backslashes.
  return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "UiRect", "offset": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(, 0], "size": [300, 40, 0]}, {"type": "Text", "text": ")" + text + R"(", "font_size": 24}])" +
         (*children ? std::string(", \"children\": [") + children + "]" : std::string()) + "}";
}

// Same shape as text_at, with an Image and a Button in place of the text and a size chosen by the
// caller, since the button rows depend on exact edges.
std::string button_at(const char* name, int x, int y, int w, int h, const char* children = "") {
  return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "UiRect", "offset": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(, 0], "size": [)" + std::to_string(w) + ", " + std::to_string(h) +
         R"(, 0]}, {"type": "Image"}, {"type": "Button"}])" + (*children ? std::string(", \"children\": [") + children + "]" : std::string()) +
         "}";
}

// Rows expecting no fault matter as much as the others: they keep the check from reporting what a
// player would never see as an overlap.
TEST(LayoutCheck, FindsWhatADrawnTextOrAControlCovers) {
  struct Case {
    const char* what;
    std::string objects;
    std::vector<std::string> faults;  // a part of each line, in order
  };
  // Stretched over its parent, so it lies wholly on the button; only being the button's child
  // keeps it from counting as a fault.
  const std::string label = R"({"name": "label", "components": [{"type": "UiRect", "anchor": "stretch"}, {"type": "Text", "text": "GO"}]})";
  // Offsets are from the centre. The wide rects span -230 to 70 and -70 to 230, sharing 140 units,
  // yet their letters stay apart. Buttons 200 wide at -100 and 100 meet exactly at 0, which
  // already counts as touching; at -150 and 150 there are 100 units between them. In the modal row
  // the HUD text and the ok button share the centre, and the panel between them hides the text.
  const Case cases[] = {
      {"two texts apart", text_at("a", 0, -100, "one") + "," + text_at("b", 0, 100, "two"), {}},
      {"two texts on one place", text_at("a", 0, 0, "one") + "," + text_at("b", 0, 10, "two"), {"\"one\" (Canvas/a) overlaps text \"two\" (Canvas/b)"}},
      // The rects overlap, the short drawn lines do not.
      {"wide rects, short texts side by side", text_at("a", -80, 0, "ab") + "," + text_at("b", 80, 0, "cd"), {}},
      {"a button's own label", button_at("go", 0, 0, 200, 80, label.c_str()), {}},
      {"a text over another button", button_at("go", 0, 0, 200, 80) + "," + text_at("note", 0, 20, "NOTE"),
       {"\"NOTE\" (Canvas/note) overlaps the button Canvas/go"}},
      {"two buttons apart", button_at("a", -150, 0, 200, 80) + "," + button_at("b", 150, 0, 200, 80), {}},
      {"two buttons touching", button_at("a", -100, 0, 200, 80) + "," + button_at("b", 100, 0, 200, 80),
       {"the button Canvas/a touches the button Canvas/b"}},
      {"an empty text", text_at("a", 0, 0, "") + "," + text_at("b", 0, 0, "two"), {}},
      {"a hidden text", R"({"name": "a", "active": false, "components": [{"type": "UiRect"}, {"type": "Text", "text": "x"}]},)" +
                            text_at("b", 0, 0, "two"),
       {}},
      {"behind a modal panel", text_at("hud", 0, 0, "HUD") +
                                   R"(,{"name": "panel", "components": [{"type": "UiRect", "size": [600, 400, 0], "modal": true}, {"type": "Image"}],
                                   "children": [)" + button_at("ok", 0, 0, 200, 80) + "]}",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each row, with the objects under one stretched Canvas. That root is why the
    // expected paths begin with "Canvas/".
    sdtest::TestWorld w;
    w.load_text(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRect", "anchor": "stretch"}], "children": [)" + c.objects +
                "]}]}");
    const auto got = faults_of(*w, 1280, 720);
    // Fatal on purpose: the loop below indexes the expected list by the faults found, so the
    // counts must agree first. It also ends the test at the first row whose count differs.
    ASSERT_EQ(got.size(), c.faults.size()) << joined(got);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NE(got[i].find(c.faults[i]), std::string::npos) << got[i];
  }
}

struct Size {
  float width, height;
};
// Two shapes of window: 1280x720 and 1920x1080 are both 16:9, while 800x600 is 4:3, where things
// placed from the sides come closer together.
constexpr Size kSizes[] = {{1280, 720}, {800, 600}, {1920, 1080}};

// A panel as the player reaches it, in a world that is then laid out.
struct Panel {
  const char* what;
  // Runs once the menu has had time to load its banner, and leaves the panel open.
  std::function<void(sdtest::MenuWorld&)> reach;
};

// Panels are opened through the menu's own handlers, so each is laid out in the state those
// handlers leave. Twelve panels at three sizes make 36 layouts.
TEST(ScreenLayout, NothingOnAnyMenuPanelIsDrawnOverAnything) {
  using M = game::mainmanu;
  // Goes to the n-th car one step at a time, as each car has its own "right" handler: car(3) calls
  // maintocar, rgt1, then rgt2.
  auto car = [](int n) {
    return [n](sdtest::MenuWorld& w) {
      w.menu().maintocar();
      if (n >= 2) w.menu().rgt1();
      if (n >= 3) w.menu().rgt2();
      if (n >= 4) w.menu().rgt3();
    };
  };
  // Turns a list of handlers into one step that calls them in order. The list is copied into a
  // vector because an initializer_list does not keep its elements alive after the call, and the
  // returned function runs later.
  auto call = [](std::initializer_list<void (M::*)()> handlers) {
    std::vector<void (M::*)()> hs(handlers);
    return [hs](sdtest::MenuWorld& w) {
      for (auto h : hs) (w.menu().*h)();
    };
  };
  // Preferences are set before the handlers run, so that the handlers can see them: 9000 coins
  // make the same unlock1 call a purchase, where without them it leads to the panel for too few
  // coins.
  const Panel panels[] = {
      {"main", [](sdtest::MenuWorld&) {}},
      {"car 1", car(1)},
      {"car 2, locked", car(2)},
      {"car 3, locked", car(3)},
      {"car 4, locked", car(4)},
      {"car 2, not enough coins", [&](sdtest::MenuWorld& w) { car(2)(w); w.menu().unlock1(); }},
      {"car 2, bought", [&](sdtest::MenuWorld& w) { w->prefs().set_int("coins", 9000); car(2)(w); w.menu().unlock1(); }},
      {"mode", call({&M::maintocar, &M::cartomode})},
      {"levels", [&](sdtest::MenuWorld& w) { w->prefs().set_int("levels", 12); call({&M::maintocar, &M::cartomode, &M::modetolevel})(w); }},
      {"racing", call({&M::maintocar, &M::cartomode, &M::modetorace})},
      {"exit", call({&M::maintoexit})},
      {"loading", call({&M::maintocar, &M::cartomode, &M::modetolevel, &M::level1})},
  };
  // Every panel starts from its own world, so coins, unlocked levels or an open panel cannot carry
  // over. The three sizes then share that world, because only the layout depends on the window.
  for (const Panel& p : panels) {
    sdtest::MenuWorld w;
    w.run_for(1.5f);  // the top banner loads
    p.reach(w);
    w.step(2);
    for (const Size& s : kSizes) {
      SCOPED_TRACE(std::string(p.what) + " at " + std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)));
      const auto faults = faults_of(*w, s.width, s.height);
      EXPECT_TRUE(faults.empty()) << joined(faults);
    }
  }
}

// Unlike a menu panel, a driving panel also needs its choice up front, since the world is
// constructed from it.
struct DrivingPanel {
  const char* what;
  sdtest::Choice choice;
  std::function<void(sdtest::DriveWorld&)> reach;
};

TEST(ScreenLayout, NothingOnAnyDrivingPanelIsDrawnOverAnything) {
  auto a_moment = [](sdtest::DriveWorld& w) { w.run_for(1.5f); };  // the world skipped the intro
  // The first two numbers of a choice are the car and the level, as in {4, 30, 1, 1}; an empty
  // choice keeps the defaults. The fail and complete panels are switched on directly instead of
  // being driven to, which keeps the test short but means they show over a car that has just
  // started.
  const DrivingPanel panels[] = {
      {"the intro flight", {.intro = true}, [](sdtest::DriveWorld& w) { w.run_for(1.5f); }},
      {"the HUD at the start", {}, a_moment},
      {"paused", {}, [&](sdtest::DriveWorld& w) { a_moment(w); w.play().pause(); }},
      {"level failed", {}, [&](sdtest::DriveWorld& w) { a_moment(w); w.object(w.panel("fail_panel")).set_active(true); }},
      {"level complete", {}, [&](sdtest::DriveWorld& w) { a_moment(w); w.object(w.panel("cmplt_panel")).set_active(true); }},
      {"the race", {1, 0, 2, 1}, [](sdtest::DriveWorld& w) { w.run_for(1.5f); }},
      {"race complete", {1, 0, 2, 1}, [](sdtest::DriveWorld& w) { w.run_for(1.5f); w.object(w.panel("race_cmplt")).set_active(true); }},
      {"car 4, level 30", {4, 30, 1, 1}, a_moment},
  };
  for (const DrivingPanel& p : panels) {
    sdtest::DriveWorld w(p.choice);
    p.reach(w);
    // Two more steps after the panel is opened, so that the layout is taken from a world that has
    // run with it showing.
    w.step(2);
    for (const Size& s : kSizes) {
      SCOPED_TRACE(std::string(p.what) + " at " + std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)));
      // The trace names panel and size, so a failure among these 24 layouts can be placed at once.
      const auto faults = faults_of(*w, s.width, s.height);
      EXPECT_TRUE(faults.empty()) << joined(faults);
    }
  }
}

}  // namespace
