#pragma once
// A world for tests: fixed frames, built from a small JSON scene or the real assets.

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/scene/open_world.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/settings_store.h"

namespace sdtest {

constexpr float kFrame = 1.0f / 60.0f;

// What a test asked the scene for and did not find. GoogleTest reports it as the failure of the
// running test and goes on with the next one.
class NotInScene : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
std::string type_name() {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? name.get() : typeid(T).name();
}

class TestWorld {
 public:
  // An empty world with no assets folder.
  TestWorld() : world_(parts("")) {}
  // `store` holds the saved progress (a real file in a test of saving); in memory when null.
  explicit TestWorld(const std::string& assets_dir, std::unique_ptr<sd::SettingsStore> store = nullptr)
      : world_(parts(assets_dir, std::move(store))) {}

  sd::World& operator*() { return world_; }
  sd::World* operator->() { return &world_; }

  // Builds `json` as the scene "test" and adds it to the world at once; fails the test on faults.
  void load_text(const std::string& json) {
    sd::SceneBuild b = sd::build_scene_text(world_, "test.json", json);
    ASSERT_TRUE(b.errors.empty()) << b.errors.front();
    world_.adopt(std::move(b.objects), b.roots);
  }
  void step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) world_.step(dt);
  }
  void run_for(float seconds, float dt = kFrame) {
    for (float t = 0; t + 1e-6f < seconds; t += dt) world_.step(dt);
  }
  // A wrong path or type ends the running test with NotInScene.
  sd::GameObject& object(const std::string& path) {
    if (sd::GameObject* o = world_.find(path)) return *o;
    throw NotInScene("no object " + path + " in the scene");
  }
  template <class T>
  T& component(const std::string& path) {
    if (T* c = object(path).get_component<T>()) return *c;
    throw NotInScene(path + " has no " + type_name<T>());
  }

 private:
  static sd::WorldParts parts(const std::string& assets_dir, std::unique_ptr<sd::SettingsStore> store = nullptr) {
    sd::WorldParts p = sd::read_world_parts(assets_dir);
    p.prefs = store ? std::move(store) : sd::SettingsStore::in_memory();
    p.echo_console = false;
    return p;
  }
  sd::World world_;
};

}  // namespace sdtest
