/*
 * Gives the intro flight the chosen level's own waypoints when the camera is enabled, and leaves
 * the flight as it is if a piece is missing.
 */
#include "game/intro/introroute.h"

#include <algorithm>
#include <cmath>

#include "game/intro/start.h"
#include "game/menu/mainmanu.h"
#include "platform/core/game_object.h"
#include "platform/scene/registry.h"

namespace game {

namespace {
constexpr const char* kPath = "intro";
}

void introroute::on_enable() {
  const int k = mainmanu::levelno;
  if (!flight || k < 1 || static_cast<std::size_t>(k) > levels.size() || !levels[static_cast<std::size_t>(k - 1)]) return;
  sd::Transform* path = levels[static_cast<std::size_t>(k - 1)]->transform().find(kPath);
  if (!path || path->children().empty()) return;
  std::vector<sd::Transform*> way(path->children().begin(), path->children().end());
  float length = 0;
  // Adds up the straight legs between neighbouring waypoints; a single waypoint gives 0.
  for (std::size_t i = 1; i < way.size(); ++i) length += sd::math::distance(way[i - 1]->position(), way[i]->position());
  flight->Way = way;
  flight->transform().set_position(way.front()->position());
  // The speed is only ever raised: 251 units in 10 seconds need 26, so a Speed of 20 becomes 26
  // and one of 30 stays.
  if (seconds > 0) flight->Speed = std::max(flight->Speed, static_cast<int>(std::ceil(length / seconds)));
}

SD_COMPONENT(introroute) {
  f.required("flight", &introroute::flight);
  f.field("levels", &introroute::levels);
  f.field("seconds", &introroute::seconds);
}

}  // namespace game
