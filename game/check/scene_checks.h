#pragma once
// What the game needs of a scene beyond what loading it checks: each level saved hidden with
// one finish and a start gate, ramps with landing targets over a road, coins the car can
// reach outside the fail zones, police zones with their police cars, intro flights with
// waypoints, tags that some component handles and paths that name one object.

#include <string>
#include <vector>

namespace sd {
class GameObject;
}

namespace game::check {

struct Finding {
  std::string path;  // the object it is about, from the scene root
  std::string message;
};

// `roots`: a built scene's root objects, in scene order.
std::vector<Finding> check_scene(const std::vector<sd::GameObject*>& roots);

}  // namespace game::check
