#pragma once
// Plays the animation sets that Animator components name (their `controller` is an
// "animation" asset) from the animators' boolean parameters:
//   {"animation": [{"name": "spoiler", "states": [
//     {"when": "up", "euler": [-25, 0, 0], "time": 0.4},
//     {"when": "down", "euler": [0, 0, 0], "time": 0.4}]}]}
// A state is entered when its parameter is true ("!name": false) and it is not the current
// state, once the current one has played for its `time`; the first such state in the list
// wins. A state blends the object's local position, euler angles and scale (each left at the
// pose it had before any state when not given) over `time` seconds of scaled game time, and
// may add a `swing` ([x, y, z] degrees, over `period` seconds) or a `shake` (metres).

#include <cstdint>
#include <map>
#include <string>

#include "platform/core/math.h"

namespace sd {
class World;
class Animator;
}  // namespace sd

namespace sd::window {

class AnimationPlayer {
 public:
  void update(World& world);
  // The current state of an animator: its index in the list, -1 before any.
  int state_of(const Animator& animator) const;

 private:
  struct Pose {
    Vec3 position, euler, scale;
  };
  struct Track {
    Pose rest, from;
    int state = -1;
    float elapsed = 0;
    std::uint64_t seen = 0;
  };
  std::map<const Animator*, Track> tracks_;
};

}  // namespace sd::window
