// Touches, clicks, keys and gamepad controls reaching the game's controls.

#include "platform/window/input_router.h"

#include <gtest/gtest.h>

#include "platform/scene/registry.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/pedal_button.h"
#include "platform/window/ad_display.h"
#include "tests/support/test_world.h"

namespace {

// Counts the handler calls that the scene's controls make.
class WinProbe : public sd::Component {
 public:
  // The open, off and boost buttons all call hit, so hits alone doesn't tell which of them was
  // pressed. A test has to know that from the point it tapped.
  int hits = 0, locked = 0, downs = 0, ups = 0, pauses = 0, resumes = 0, calls = 0;
  void hit() { ++hits; }
  void locked_level() { ++locked; }
  void down() { ++downs; }
  void up() { ++ups; }
  void pause() { ++pauses; }
  void resume() { ++resumes; }
  void called() { ++calls; }
};

// The scene and the binding tables reach these methods by text, as in "WinProbe.hit". A name
// changed here has to change in kScene and in the tests' bindings too.
SD_COMPONENT(WinProbe) {
  f.handler("hit", &WinProbe::hit);
  f.handler("locked_level", &WinProbe::locked_level);
  f.handler("down", &WinProbe::down);
  f.handler("up", &WinProbe::up);
  f.handler("pause", &WinProbe::pause);
  f.handler("resume", &WinProbe::resume);
  f.handler("called", &WinProbe::called);
}

// 1280x720, scale 1. Centres: open (440, 360), locked and its lock (840, 360), off (640, 560),
// boost (1210, 650), gas (70, 650), left (190, 650), pause (1230, 50).
constexpr const char* kScene = R"({"objects": [
  {"name": "probe", "components": [{"type": "WinProbe"}]},
  {"name": "Canvas", "children": [
    {"name": "open", "components": [{"type": "UiRect", "offset": [-200, 0, 0], "size": [200, 100, 0]}, {"type": "Image"},
      {"type": "Button", "target": "probe", "handler": "WinProbe.hit"}],
     "children": [{"name": "label", "components": [{"type": "UiRect", "anchor": "stretch"}, {"type": "Text", "text": "go"}]}]},
    {"name": "locked", "components": [{"type": "UiRect", "offset": [200, 0, 0], "size": [200, 100, 0]}, {"type": "Image"},
      {"type": "Button", "target": "probe", "handler": "WinProbe.locked_level"}]},
    {"name": "lock", "components": [{"type": "UiRect", "offset": [200, 0, 0], "size": [200, 100, 0]}, {"type": "Image"}]},
    {"name": "off", "components": [{"type": "UiRect", "offset": [0, 200, 0], "size": [200, 100, 0]}, {"type": "Image"},
      {"type": "Button", "interactable": false, "target": "probe", "handler": "WinProbe.hit"}]},
    {"name": "boost", "components": [{"type": "UiRect", "anchor": "bottom_right", "offset": [-20, -20, 0], "size": [100, 100, 0]},
      {"type": "Image"}, {"type": "Button", "target": "probe", "handler": "WinProbe.hit"},
      {"type": "EventTrigger", "target": "probe", "pointer_down": "WinProbe.down", "pointer_up": "WinProbe.up"}]},
    {"name": "gas", "components": [{"type": "UiRect", "anchor": "bottom_left", "offset": [20, -20, 0], "size": [100, 100, 0]},
      {"type": "Image"}, {"type": "PedalButton", "role": "gas"}]},
    {"name": "left", "components": [{"type": "UiRect", "anchor": "bottom_left", "offset": [140, -20, 0], "size": [100, 100, 0]},
      {"type": "Image"}, {"type": "PedalButton", "role": "left"}]},
    {"name": "pause", "components": [{"type": "UiRect", "anchor": "top_right", "offset": [-10, 10, 0], "size": [80, 80, 0]},
      {"type": "Image"}, {"type": "Button", "target": "probe", "handler": "WinProbe.pause"}]},
    {"name": "resume", "active": false, "components": [{"type": "UiRect", "size": [200, 100, 0]}, {"type": "Image"},
      {"type": "Button", "target": "probe", "handler": "WinProbe.resume"}]}
  ]}
]})";

using sd::window::Binding;
using sd::window::InputEvent;
using sd::window::InputRouter;
using K = InputEvent::Kind;

// Each test gets a new fixture, so no held key, finger or count carries over from one test to the
// next.
class Input : public ::testing::Test {
 protected:
  void SetUp() override { w.load_text(kScene); }
  WinProbe& probe() { return w.component<WinProbe>("probe"); }
  // A path without a pedal adds a failure as well as returning false. Otherwise an EXPECT_FALSE on
  // a mistyped object would pass unnoticed.
  bool pedal(const char* path) {
    const auto* p = w.object(path).get_component<sd::PedalButton>();
    if (!p) ADD_FAILURE() << path << " has no pedal";
    return p && p->pressing;
  }
  // Positions are pixels of the 1280x720 screen that the centres above kScene are worked out for.
  // The ads pointer is read at each call, so a test can bring in an ad display halfway.
  void send(K kind, float x = 0, float y = 0, int pointer = 0, const std::string& control = {}) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.pointer = pointer;
    e.control = control;
    router.handle(*w, e, 1280, 720, ads);
  }
  // A negative up_x or up_y means "release where it was pressed", decided for each axis on its
  // own. So tap(440, 360) goes down and up at (440, 360), while tap(440, 360, 100, 100) drags off
  // the button before letting go.
  void tap(float x, float y, float up_x = -1, float up_y = -1) {
    send(K::PointerDown, x, y);
    send(K::PointerUp, up_x < 0 ? x : up_x, up_y < 0 ? y : up_y);
  }
  void key(const std::string& name, bool down) { send(down ? K::KeyDown : K::KeyUp, 0, 0, 0, name); }
  void pad(const std::string& name, bool down) { send(down ? K::PadDown : K::PadUp, 0, 0, 0, name); }

  sdtest::TestWorld w;
  InputRouter router;
  // Null stands for a game without an ad display. The fixture only borrows the pointer, so
  // whatever a test puts here must outlive its last send.
  sd::AdDisplay* ads = nullptr;
};

TEST_F(Input, ClicksGoToTheTopmostControlOnRelease) {
  struct Case {
    const char* what;
    float x, y, up_x, up_y;
    int hits, locked;
  };
  // The label is a child stretched over its button, and a click on it still counts for the button.
  // The lock is a later sibling with the same rectangle as locked and no button of its own, so it
  // takes the click and nothing is called.
  const Case cases[] = {
      {"a button", 440, 360, -1, -1, 1, 0},
      {"a button's label", 420, 350, -1, -1, 1, 0},
      {"a lock image over a button", 840, 360, -1, -1, 0, 0},
      {"a button that is not interactable", 640, 560, -1, -1, 0, 0},
      {"empty screen", 100, 100, -1, -1, 0, 0},
      {"pressed on a button, released off it", 440, 360, 100, 100, 0, 0},
      {"pressed off, released on a button", 100, 100, 440, 360, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One probe serves the whole table, so the counts go back to zero before each case. Each tap
    // also ends with a release, which leaves no pointer down for the next case.
    probe().hits = probe().locked = 0;
    tap(c.x, c.y, c.up_x, c.up_y);
    EXPECT_EQ(probe().hits, c.hits);
    EXPECT_EQ(probe().locked, c.locked);
  }
}

TEST_F(Input, EventTriggersGetPressAndReleaseUnlessTheButtonIsDisabled) {
  // Boost carries both a Button and an EventTrigger. The trigger fires at once on the press, while
  // the button waits for a release over itself.
  send(K::PointerDown, 1210, 650);
  EXPECT_EQ(probe().downs, 1);
  EXPECT_EQ(probe().ups, 0);
  send(K::PointerUp, 600, 100);  // released anywhere
  EXPECT_EQ(probe().ups, 1);
  EXPECT_EQ(probe().hits, 0) << "released off the button: no click";

  // The trigger has no switch of its own here: turning off the Button beside it silences it too.
  // The counts below therefore stay at the 1 left by the first half.
  w.object("Canvas/boost").get_component<sd::Button>()->interactable = false;
  tap(1210, 650);
  EXPECT_EQ(probe().downs, 1);
  EXPECT_EQ(probe().ups, 1);
}

TEST_F(Input, KeysPadsAndFingersHoldTheSamePedals) {
  // No bindings are set in this test, so "up" and "righttrigger" work the gas through the table
  // the router starts with.
  key("up", true);
  EXPECT_TRUE(pedal("Canvas/gas"));
  send(K::PointerDown, 70, 650, 1);  // a finger on the gas pedal too
  // A pedal stays pressed while at least one source holds it. The key lets go here, the finger
  // next and the trigger last, and only then does the gas come up.
  key("up", false);
  EXPECT_TRUE(pedal("Canvas/gas")) << "the finger still holds it";
  pad("righttrigger", true);
  send(K::PointerUp, 70, 650, 1);
  EXPECT_TRUE(pedal("Canvas/gas")) << "the trigger still holds it";
  pad("righttrigger", false);
  EXPECT_FALSE(pedal("Canvas/gas"));

  // Two fingers: gas and steering at once.
  send(K::PointerDown, 70, 650, 1);
  // The pointer number tells the fingers apart. Lifting pointer 2 frees the left pedal and leaves
  // pointer 1 on the gas.
  send(K::PointerDown, 190, 650, 2);
  EXPECT_TRUE(pedal("Canvas/gas"));
  EXPECT_TRUE(pedal("Canvas/left"));
  send(K::PointerUp, 190, 650, 2);
  EXPECT_TRUE(pedal("Canvas/gas"));
  EXPECT_FALSE(pedal("Canvas/left"));

  // Pointer 1 is still down on the gas, so this shows that release_all drops a hold without
  // waiting for its release event.
  router.release_all(*w);
  EXPECT_FALSE(pedal("Canvas/gas"));
}

TEST_F(Input, BindingsClickHoldAndCall) {
  // Each entry lists its keys, then its gamepad controls, then the action and its targets. For
  // Click the order of the targets is their priority.
  router.set_bindings({
      {{"escape"}, {"start"}, Binding::Action::Click, {"WinProbe.resume", "WinProbe.pause"}},
      {{"left shift"}, {}, Binding::Action::Hold, {"WinProbe.down"}},
      {{"f1"}, {}, Binding::Action::Call, {"WinProbe.called"}},
  });
  // Resume is listed first but its button is inactive, so escape falls through to the pause
  // button.
  key("escape", true);
  key("escape", false);
  EXPECT_EQ(probe().pauses, 1);
  w.object("Canvas/resume").set_active(true);
  // Both buttons are shown now, and the list order decides between them. No release is sent, so a
  // Click binding acts on the press, unlike a finger's click.
  pad("start", true);
  EXPECT_EQ(probe().resumes, 1) << "the first handler of the list that a shown button has wins";
  EXPECT_EQ(probe().pauses, 1);

  // The binding names only the press handler. It finds the boost trigger by that name, and letting
  // the key go calls the same trigger's pointer_up, which is how ups reaches 1.
  key("left shift", true);
  EXPECT_EQ(probe().downs, 1);
  key("left shift", false);
  EXPECT_EQ(probe().ups, 1);

  // No control in the scene names this handler, so Call needs no button to go through.
  key("f1", true);
  EXPECT_EQ(probe().calls, 1);
}

TEST_F(Input, AKeyPressesOnlyWhatAFingerCouldAndAsksTheWindowForFullScreen) {
  router.set_bindings({
      {{"return"}, {}, Binding::Action::Click, {"WinProbe.locked_level", "WinProbe.hit"}},
      {{"f11"}, {}, Binding::Action::Window, {"fullscreen"}},
  });
  // Three buttons name WinProbe.hit, yet one key press adds just one hit.
  key("return", true);
  EXPECT_EQ(probe().locked, 0) << "the button under the lock is out of reach";
  EXPECT_EQ(probe().hits, 1) << "the next handler's button takes the key";
  w.object("Canvas/lock").set_active(false);
  // The key was not released after its first press, and a second press clicks all the same. With
  // the lock hidden, the first target is within reach and wins.
  key("return", true);
  EXPECT_EQ(probe().locked, 1);

  // The return presses above left no request behind: only a Window binding queues one. A press and
  // release of f11 then give a single entry, not two.
  EXPECT_TRUE(router.take_window_requests().empty());
  key("f11", true);
  key("f11", false);
  EXPECT_EQ(router.take_window_requests(), (std::vector<std::string>{"fullscreen"}));
  EXPECT_TRUE(router.take_window_requests().empty()) << "each request is taken once";
}

TEST_F(Input, AModalPanelTakesEveryClickAndKeyOutsideIt) {
  router.set_bindings({
      {{"escape"}, {"start"}, Binding::Action::Click, {"WinProbe.pause", "WinProbe.resume"}},
      {{"up"}, {}, Binding::Action::Pedal, {"gas"}},
      {{"left shift"}, {}, Binding::Action::Hold, {"WinProbe.down"}},
      {{"f1"}, {}, Binding::Action::Call, {"WinProbe.called"}},
  });
  // The resume object is both the panel and the button in it. It covers x from 540 to 740 and y
  // from 310 to 410, so the taps at 440, 1230 and 1210 all fall outside.
  sd::GameObject& panel = w.object("Canvas/resume");
  panel.get_component<sd::UiRect>()->modal = true;
  panel.set_active(true);

  tap(440, 360);   // a button beside the panel
  tap(1230, 50);   // the pause button
  tap(1210, 650);  // the boost trigger
  send(K::PointerDown, 70, 650);  // the gas pedal
  EXPECT_FALSE(pedal("Canvas/gas"));
  send(K::PointerUp, 70, 650);
  // A target outside the panel is skipped like a hidden one, so the search goes on to the next in
  // the list instead of giving up.
  key("escape", true);  // pause is listed first, but only resume is inside the panel
  key("escape", false);
  key("up", true);
  key("left shift", true);
  key("f1", true);
  // The counts are read after all the input, so one zero covers several attempts: hits would rise
  // from the open button or from boost, and downs from the boost tap or from left shift.
  EXPECT_EQ(probe().hits, 0);
  EXPECT_EQ(probe().pauses, 0);
  EXPECT_EQ(probe().downs, 0);
  EXPECT_EQ(probe().calls, 0);
  EXPECT_EQ(probe().resumes, 1);
  EXPECT_FALSE(pedal("Canvas/gas"));
  // Both keys go up while the panel is still open, so the press of "up" after it closes is a new
  // one.
  key("up", false);
  key("left shift", false);
  tap(640, 360);
  EXPECT_EQ(probe().resumes, 2) << "the panel's own button";

  // The modal flag stays set; hiding the panel is enough to end its hold on the input.
  panel.set_active(false);
  tap(440, 360);
  key("up", true);
  EXPECT_EQ(probe().hits, 1);
  EXPECT_TRUE(pedal("Canvas/gas")) << "gone, the panel lets everything through again";
}

class FakeAds final : public sd::AdDisplay {
 public:
  std::vector<sd::AdPlaceholder> shown_banners() const override { return {}; }
  std::string full_screen_ad() const override { return showing ? "interstitial" : ""; }
  // The count shows that a tap, which sends both a press and a release, closes the ad once and not
  // twice.
  void close_full_screen_ad() override {
    showing = false;
    ++closes;
  }
  bool showing = true;
  int closes = 0;
};

TEST_F(Input, AFullScreenAdTakesTheInputUntilClosed) {
  FakeAds fake;
  ads = &fake;
  // This key neither presses the pedal nor closes the ad: closes is still 1 after the tap that
  // follows. Escape, further down, does close it.
  key("up", true);
  EXPECT_FALSE(pedal("Canvas/gas"));
  tap(440, 360);
  EXPECT_EQ(fake.closes, 1);
  EXPECT_EQ(probe().hits, 0) << "the click that closes the ad reaches nothing else";
  tap(440, 360);
  EXPECT_EQ(probe().hits, 1);

  fake.showing = true;
  key("escape", true);
  EXPECT_FALSE(fake.showing);
  EXPECT_EQ(fake.closes, 2);
}

TEST(KeyBindings, ReadsTheTableAndReportsBadEntries) {
  sd::Asset a{"input", "bindings", {}};
  sd::Value::Array map;
  // Builds one table entry from key and value pairs, so the malformed ones can be written as
  // briefly as the good ones.
  auto entry = [](std::initializer_list<std::pair<const char*, sd::Value>> kv) {
    sd::Value::Object o;
    for (const auto& [k, v] : kv) o.emplace_back(k, v);
    return sd::Value(std::move(o));
  };
  // Key and pad names are turned to lower case on reading, and a single text works as well as an
  // array: "A" gives the one-element list "a".
  map.push_back(entry({{"key", sd::Value::Array{"Up", "W"}}, {"pad", "A"}, {"pedal", "gas"}}));
  map.push_back(entry({{"key", "C"}, {"click", sd::Value::Array{"boost.incam", "boost.outcam"}}}));
  map.push_back(entry({{"pedal", "gas"}}));                               // binds nothing
  map.push_back(entry({{"key", "X"}, {"pedal", "gas"}, {"call", "a.b"}}));  // two actions
  map.push_back(entry({{"key", 3}, {"pedal", "gas"}}));                   // not a text
  map.push_back(sd::Value("up"));
  map.push_back(entry({{"key", "F11"}, {"window", "Fullscreen"}}));
  map.push_back(entry({{"key", "F12"}, {"window", "moon"}}));  // not a window request
  a.props.emplace_back("map", sd::Value(std::move(map)));
  std::vector<std::string> errors;
  const auto b = sd::window::read_bindings(a, errors);
  // Of the eight entries, those at 0, 1 and 6 are good and the other five give one error each. A
  // bad entry is left out without stopping the rest, so b[2] comes from map[6].
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].keys, (std::vector<std::string>{"up", "w"}));
  EXPECT_EQ(b[0].pads, (std::vector<std::string>{"a"}));
  EXPECT_EQ(b[1].action, Binding::Action::Click);
  EXPECT_EQ(b[1].targets, (std::vector<std::string>{"boost.incam", "boost.outcam"}));
  EXPECT_EQ(b[2].action, Binding::Action::Window);
  ASSERT_EQ(errors.size(), 5u);
  for (const auto& e : errors) EXPECT_NE(e.find("map["), std::string::npos) << e;
}

}  // namespace

namespace {

// The game's controls are data; the engine's own table knows pedals only.
TEST(KeyBindings, TheGamesTableReadsCleanlyAndTheBuiltInOneNamesNoHandler) {
  sdtest::TestWorld w(SD_ASSETS_DIR);
  const sd::Asset* asset = w->assets().find("input", "bindings");
  ASSERT_NE(asset, nullptr) << "assets/library/input.json has no \"bindings\"";
  std::vector<std::string> errors;
  const auto bindings = sd::window::read_bindings(*asset, errors);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(bindings.size(), asset->get("map")->as_array().size());
  for (const Binding& b : bindings) {
    // Pedal and Window targets are plain words such as "gas" or "fullscreen", not handlers, so the
    // split at the dot doesn't apply to them.
    if (b.action == Binding::Action::Pedal || b.action == Binding::Action::Window) continue;
    for (const std::string& target : b.targets) {
      const auto dot = target.find('.');
      // This has to stop the test before the lookups: with no dot, dot + 1 would wrap round to 0
      // and the whole text would be taken as the handler's name.
      ASSERT_NE(dot, std::string::npos) << "a handler is TYPE.HANDLER: " << target;
      const sd::TypeInfo* type = sd::Registry::instance().find(target.substr(0, dot));
      EXPECT_TRUE(type && type->handler(target.substr(dot + 1))) << "no such handler: " << target;
    }
  }
  for (const Binding& b : sd::window::default_bindings()) EXPECT_EQ(b.action, Binding::Action::Pedal);
}

}  // namespace
