#pragma once
// A race played the way a player plays it: from the menu's buttons (car panel, racing, the
// map) to the driving scene, through the countdown, then along the track's driving line with
// the pedals alone to the finish line and the race-complete panel. It reads what the game
// shows and never writes game state.

#include <string>

namespace sd {
class World;
}

namespace app::autoplay {

struct RaceRequest {
  std::string map = "mountain";  // "mountain", "desert" or "snow": the menu's map buttons
  int car = 1;                   // 1..4; a car not owned is bought if the coins allow
  float throttle = 1;            // share of each second the gas is held when the line wants it
  float limit = 240;             // seconds of game time for the whole run
};

struct RaceResult {
  bool finished = false;  // crossed the finish line and saw the race-complete panel
  bool timed_out = false; // not finished within the request's limit
  std::string failure;    // why not, when it did not
  int position = 0;       // the finishing position the game paid for
  std::string position_text;  // the position shown over the car as it crossed
  float race_time = 0;    // game seconds from "GO" to the finish line
  float game_time = 0;    // game seconds of the whole run, menu included
  int prize = 0;
  int coins_before = 0;
  int coins_after = 0;
  long frames = 0;
};

// Steps `world` (freshly made, its first scene requested) in frames of `dt` seconds.
RaceResult play_race(sd::World& world, const RaceRequest& request, float dt);

// The result as one JSON line.
std::string to_json(const RaceRequest& request, const RaceResult& result);

}  // namespace app::autoplay
