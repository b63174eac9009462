#pragma once
// The real menu scene in a fresh world (a fresh process: every class-level value zero).

#include <gtest/gtest.h>

#include <string>

#include "game/menu/mainmanu.h"
#include "platform/ads/ads_sdk.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_components.h"
#include "tests/support/test_world.h"

namespace sdtest {

class MenuWorld : public TestWorld {
 public:
  // `before` runs before the menu's first frame: the saved state at launch.
  // `store`: the saved progress the menu opens with (in memory when null).
  template <class F>
  explicit MenuWorld(F before, std::unique_ptr<sd::SettingsStore> store = nullptr)
      : TestWorld(SD_ASSETS_DIR, std::move(store)) {
    before(**this);
    open();
  }
  MenuWorld() : MenuWorld([](sd::World&) {}) {}

  void open() {
    std::vector<std::string> errors;
    ASSERT_TRUE((*this)->load_scene_now("mainmanu", &errors)) << (errors.empty() ? "" : errors.front());
    step();
  }
  game::mainmanu& menu() { return component<game::mainmanu>("menu"); }
  bool shown(const std::string& path) { return object(path).active_in_hierarchy(); }
  bool active(const std::string& path) { return object(path).active_self(); }
  sd::ads::AdsSdk& ads() { return *(*this)->system<sd::ads::AdsSdk>(); }
  int prefs(const char* key) { return (*this)->prefs().get_int(key); }
  // What scripts read as ads.PLACEMENT.KEY.
  sd::Value ads_state(const std::string& placement, const std::string& key) {
    std::vector<std::pair<std::string, sd::Value>> state;
    ads().describe(state);
    const sd::Value* p = state.front().second.find(placement);
    const sd::Value* v = p ? p->find(key) : nullptr;
    return v ? *v : sd::Value();
  }
};

}  // namespace sdtest
