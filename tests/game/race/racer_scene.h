/*
 * Turns a RacerSetup into the JSON text of a scene, which a test then loads into its world. The
 * racer component refers to its goal, waypoints, label, wheels and effect by object path, so the
 * names written for those objects and the paths written in the component have to change together.
 * Tests adjust the setup's fields before building the text, as later changes to it have no effect
 * on a loaded scene.
 */
#pragma once
// A small scene around one computer racer: its car (a weightless body, four spinners, a
// position label, a boost effect), its waypoints, the race goal and two boost zones.

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace racertest {

struct Waypoint {
  sd::Vec3 position;
  sd::Vec3 euler;  // degrees
};

// Left as it is, this gives a car1 with one waypoint 100 units straight ahead, so the course does
// not end within a short test. The boost zones lie 500 units to the side, out of its way.
struct RacerSetup {
  std::string type = "car1";
  float speed = 60;  // one unit a frame at 60 frames/s
  float distance = 0.1f;
  std::vector<Waypoint> way{{{0, 0, 100}, {}}};
  sd::Vec3 goal{0, 0, 10};
  bool enabled = true;
  sd::Vec3 zones{500, 0, 0};  // where the boost zones sit, all three on one spot
  float zone_size = 1;
};

inline std::string vec(sd::Vec3 v) {
  std::ostringstream s;
  s << '[' << v.x << ',' << v.y << ',' << v.z << ']';
  return s.str();
}

// An own zone's tag is the class name followed by "bost". The rival zone takes car2's tag, or
// car1's when the racer is car2, so it never matches the racer's own.
inline std::string racer_scene(const RacerSetup& r) {
  std::ostringstream s;
  s << R"({"objects": [)"
    << R"({"name": "goal", "position": )" << vec(r.goal) << "},"
    << R"({"name": "zones", "position": )" << vec(r.zones) << R"(, "scale": )"
    << vec({r.zone_size, r.zone_size, r.zone_size}) << R"(, "children": [)"
    << R"({"name": "own1", "tag": ")" << r.type << R"(bost", "components": [{"type": "BoxCollider", "is_trigger": true}]},)"
    << R"({"name": "own2", "tag": ")" << r.type << R"(bost", "components": [{"type": "BoxCollider", "is_trigger": true}]},)"
    << R"({"name": "rival", "tag": ")" << (r.type == "car2" ? "car1" : "car2")
    << R"(bost", "components": [{"type": "BoxCollider", "is_trigger": true}]}]},)"
    << R"({"name": "way", "children": [)";
  // The comma goes before each entry except the first, since JSON allows none after the last.
  for (std::size_t i = 0; i < r.way.size(); ++i)
    s << (i ? "," : "") << R"({"name": "w)" << i << R"(", "position": )" << vec(r.way[i].position)
      << R"(, "rotation": )" << vec(r.way[i].euler) << "}";
  s << "]},"
    << R"({"name": "car", "components": [)"
    << R"({"type": "Rigidbody", "use_gravity": false},)"
    << R"({"type": "BoxCollider", "size": [1, 1, 2]},)"
    << R"({"type": ")" << r.type << R"(", "enabled": )" << (r.enabled ? "true" : "false")
    << R"(, "Speed": )" << r.speed << R"(, "Distance": )" << r.distance << R"(, "Way": [)";
  // These paths follow the order of r.way, so the racer's index counts the same waypoints as the
  // setup.
  for (std::size_t i = 0; i < r.way.size(); ++i) s << (i ? "," : "") << "\"way/w" << i << '"';
  s << R"(], "target": "goal", "txt": "car/label", "r1": "car/wheel1", "r2": "car/wheel2",)"
    << R"( "r3": "car/wheel3", "r4": "car/wheel4", "bost": "car/boost"}],)"
    << R"( "children": [)"
    << R"({"name": "label", "components": [{"type": "TextMesh", "text": "?"}]},)"
    << R"({"name": "boost", "active": false},)";
  // The spinners are saved disabled, so finding them enabled shows that the racer did it.
  for (int i = 1; i <= 4; ++i)
    s << R"({"name": "wheel)" << i << R"(", "components": [{"type": "rotate", "enabled": false, "rotateX": true}]})"
      << (i < 4 ? "," : "");
  s << "]}]}";
  return s.str();
}

}  // namespace racertest
