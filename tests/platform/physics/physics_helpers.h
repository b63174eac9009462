#pragma once
// Shared by the physics and vehicle tests: an event recorder and small scene pieces.

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace sdtest {

// Records every physics event its object receives, as "trigger_enter other_name".
class EventLog : public sd::Component {
 public:
  std::vector<std::string> events;

  void on_trigger_enter(sd::Collider& c) override { add("trigger_enter", c.game_object()); }
  void on_trigger_exit(sd::Collider& c) override { add("trigger_exit", c.game_object()); }
  void on_collision_enter(sd::Collision& c) override {
    add("collision_enter", c.game_object());
    last_relative_velocity = c.relative_velocity();
    last_normal = c.normal();
  }
  void on_collision_exit(sd::Collision& c) override { add("collision_exit", c.game_object()); }

  int count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events) n += e == event ? 1 : 0;
    return n;
  }
  sd::Vec3 last_relative_velocity;
  sd::Vec3 last_normal;

 private:
  void add(const char* what, const sd::GameObject& other) { events.push_back(std::string(what) + " " + other.name()); }
};

inline EventLog& log_on(sd::GameObject& o) {
  if (auto* l = o.get_component<EventLog>()) return *l;
  return o.add_component<EventLog>();
}

// The test car from the fixtures on a flat ground of `length` metres along +z, with its
// five pedals under "controls".
inline std::string flat_scene(float length = 3000, const std::string& extra = "") {
  const std::string half = std::to_string(length / 2 - 100);
  return R"({"objects": [
    {"name": "ground", "position": [0, -0.5, )" + half + R"(], "components": [
      {"type": "BoxCollider", "size": [400, 1, )" + std::to_string(length) + R"(]}]},
    {"name": "car", "prefab": "car", "position": [0, 0.4, 0]},
    {"name": "controls", "children": [
      {"name": "gas", "components": [{"type": "PedalButton", "role": "gas"}]},
      {"name": "brake", "components": [{"type": "PedalButton", "role": "brake"}]},
      {"name": "left", "components": [{"type": "PedalButton", "role": "left"}]},
      {"name": "right", "components": [{"type": "PedalButton", "role": "right"}]},
      {"name": "handbrake", "components": [{"type": "PedalButton", "role": "handbrake"}]}
    ]})" + extra + "]}";
}

}  // namespace sdtest
