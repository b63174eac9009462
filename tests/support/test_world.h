#pragma once
// A world for tests: fixed frames, built from a small JSON scene or the real assets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"

namespace sdtest {

constexpr float kFrame = 1.0f / 60.0f;

class TestWorld {
 public:
  // An empty world with no assets folder.
  TestWorld() : world_(options("")) {}
  explicit TestWorld(const std::string& assets_dir) : world_(options(assets_dir)) {}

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
  sd::GameObject& object(const std::string& path) {
    sd::GameObject* o = world_.find(path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    return *o;
  }
  template <class T>
  T& component(const std::string& path) {
    T* c = object(path).get_component<T>();
    EXPECT_NE(c, nullptr) << path << " has no such component";
    return *c;
  }

 private:
  static sd::WorldOptions options(const std::string& assets_dir) {
    sd::WorldOptions o;
    o.assets_dir = assets_dir;
    o.echo_console = false;
    return o;
  }
  sd::World world_;
};

}  // namespace sdtest
