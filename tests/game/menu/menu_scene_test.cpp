// The menu scene file itself: its starting state, its buttons' wiring and its layout.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "tests/game/menu/menu_world.h"

namespace {

// Checks the menu scene as it loads: the state it starts in, whether each button leads to a real
// handler, and whether each canvas object has a rect. The walks over objects_in_order() take in
// whatever the scene holds, so an added button or canvas object is checked with no change here.
// The last test builds the scene from edited text to see what the loader reports.
TEST(MenuScene, StartsOnTheMainPanelWithCarOneAndAnEmptyBar) {
  sdtest::MenuWorld w;
  for (const char* panel : {"car_panel", "mode_panel", "level_panel", "racing_mode", "exit_panel", "loading_panel"})
    EXPECT_FALSE(w.shown(std::string("Canvas/") + panel)) << panel;
  EXPECT_TRUE(w.shown("Canvas/main_panel"));
  EXPECT_TRUE(w.active("Showroom/car1"));
  // The arrow itself is on although its panel is hidden, hence active() and not shown().
  EXPECT_TRUE(w.active("Canvas/car_panel/right1"));
  EXPECT_EQ(w.component<sd::Image>("Canvas/loading_panel/bar").fill, 0.0f);
  auto& m = w.menu();
  EXPECT_EQ(m.percent, 1.0f);
  EXPECT_EQ(m.a, 1);
  EXPECT_EQ(m.b, 0);
  EXPECT_EQ(game::mainmanu::forcar, 1);
  EXPECT_EQ(game::mainmanu::levelno, 0);
}

TEST(MenuScene, EveryButtonReachesAHandlerOfItsTarget) {
  sdtest::MenuWorld w;
  int buttons = 0;
  for (sd::GameObject* o : w->objects_in_order()) {
    const auto* b = o->get_component<sd::Button>();
    if (!b) continue;
    ++buttons;
    const std::string where = o->path() + " -> " + b->handler;
    ASSERT_NE(b->target, nullptr) << where;
    // A handler reads as type, dot, method: "mainmanu.rgt1" gives the type mainmanu and the method
    // rgt1.
    const auto dot = b->handler.find('.');
    ASSERT_NE(dot, std::string::npos) << where;
    const sd::TypeInfo* type = sd::Registry::instance().find(b->handler.substr(0, dot));
    ASSERT_NE(type, nullptr) << where;
    EXPECT_NE(type->handler(b->handler.substr(dot + 1)), nullptr) << where;
    bool has = false;
    // Compares exact types, so a component of a derived class would not count as a match.
    for (const auto& c : b->target->components()) has = has || std::type_index(typeid(*c)) == type->type;
    EXPECT_TRUE(has) << where;
  }
  // A floor of 42, so a walk that finds few or no buttons cannot pass.
  EXPECT_GE(buttons, 30 + 6 + 3 + 3);
}

// The window draws what has a rect: everything on the canvas carries one.
TEST(MenuScene, EveryInterfaceObjectHasALayout) {
  sdtest::MenuWorld w;
  for (sd::GameObject* o : w->objects_in_order()) {
    if (o->path().rfind("Canvas", 0) == 0) {
      EXPECT_NE(o->get_component<sd::UiRect>(), nullptr) << o->path();
    }
  }
}

TEST(MenuScene, AMissingReferenceIsOneLineNamingTheField) {
  std::ifstream in(std::string(SD_ASSETS_DIR) + "/scenes/mainmanu.json");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // The comma is part of the text removed, which keeps the rest valid JSON.
  const std::string field = "\"per_txt\": \"Canvas/loading_panel/percent\",";
  const auto at = text.find(field);
  ASSERT_NE(at, std::string::npos);
  text.erase(at, field.size());
  // A plain world, because MenuWorld would load the complete scene first.
  sdtest::TestWorld w(SD_ASSETS_DIR);
  const sd::SceneBuild b = sd::build_scene_text(*w, "mainmanu.json", text);
  ASSERT_EQ(b.errors.size(), 1u);
  EXPECT_EQ(b.errors[0], "mainmanu.json: menu: mainmanu.per_txt: a required reference is missing");
}

}  // namespace
