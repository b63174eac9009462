#pragma once
// A numbered level played the way a player plays it: from the menu's buttons (car panel,
// levels, the level's button, which a lock image must not cover) into the driving scene, past
// the intro with its skip button, then along the level's road with the pedals and the boost
// button to the finish and the level-complete panel. It reads what the game shows and never
// writes game state; when it cannot finish, the level or the physics is at fault.

#include <functional>
#include <string>

namespace sd {
class World;
}

namespace app::autoplay {

struct LevelRequest {
  int level = 1;        // 1..30: the level panel's button
  int through = 0;      // above `level`: go on with the complete panel's next button to this level
  int car = 1;          // 1..4; a car not owned is bought if the coins allow
  bool crash = false;   // steer into the first failure zone on the road once a coin is taken
  float limit = 400;    // seconds of game time for the whole run
};

// What the course is like, read from the level's objects as the driver sets out.
struct Course {
  float length = 0;       // metres along the road from its start to the finish
  int jumps = 0;          // ramp volumes
  float ramp_height = 0;  // the tallest ramp, metres
  int fail_zones = 0;     // on the course, the net under it not counted
  int police_zones = 0;
  float width = 0;        // the narrowest stretch of road, metres
  int coins = 0;
};

struct LevelResult {
  int level = 0;
  int unlocked = -1;       // level buttons without a lock image at the menu, when picked there
  Course course;
  bool completed = false;  // the level-complete panel came up
  bool failed = false;     // the failure panel came up
  std::string failure;     // why the run went wrong, when it did
  float drive_time = 0;    // game seconds from the hand-over to the finish trigger
  float game_time = 0;     // game seconds of the whole run, menu included
  int coins_collected = 0; // the run's coins as the game counted them
  int carried = 0;         // ramps that carried the car
  int coins_before = 0, coins_after = 0;
  int levels_after = 0;
  long frames = 0;
};

// After the last level of a run through the next button: where that button led.
struct MenuResult {
  std::string scene;
  int unlocked = -1;  // level buttons without a lock image there
  int levels = 0;     // "levels" saved
  int levelno = -1;
};

// Steps `world` (freshly made, its first scene requested) in frames of `dt` seconds; `report`
// gets each level's result as it ends. The run stops at the first level not completed.
void play_levels(sd::World& world, const LevelRequest& request, float dt,
                 const std::function<void(const LevelResult&)>& report, MenuResult* after = nullptr);

// One JSON line each.
std::string to_json(const LevelRequest& request, const LevelResult& result);
std::string to_json(const MenuResult& menu);

}  // namespace app::autoplay
