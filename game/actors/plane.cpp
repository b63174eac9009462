/*
 * Moves and turns the object toward Way[count] and advances count on arrival, wrapping to 0 after
 * the last waypoint. A count out of range or a null waypoint holds the object still.
 */
#include "game/actors/plane.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace game {

void plane::update() {
  if (count < 0 || static_cast<std::size_t>(count) >= Way.size() || !Way[static_cast<std::size_t>(count)]) return;
  const sd::Transform& w = *Way[static_cast<std::size_t>(count)];
  sd::Transform& t = transform();
  const float dt = world().delta_time();
  t.set_position(sd::math::move_towards(t.position(), w.position(), static_cast<float>(Speed) * dt));
  t.set_rotation(sd::math::blend(t.rotation(), w.rotation(), static_cast<float>(Speed1) * dt));
  const float d = sd::math::distance(t.position(), w.position());
  // Measured after the move, so an arrival counts in the same frame. With Distance 5, a gap of 5
  // has arrived.
  if (d > static_cast<float>(Distance)) return;
  if (static_cast<std::size_t>(count) + 1 < Way.size()) {
    ++count;
  } else {
    // With three waypoints count runs 0, 1, 2, 0; without a start_point the object flies back to
    // the first instead of jumping.
    count = 0;
    if (start_point)
      t.set_position_and_rotation(start_point->transform().position(), start_point->transform().rotation());
  }
}

SD_COMPONENT(plane) {
  f.field("Speed", &plane::Speed);
  f.field("Speed1", &plane::Speed1);
  f.field("Distance", &plane::Distance);
  f.field("Way", &plane::Way);
  f.field("count", &plane::count);
  f.field("start_point", &plane::start_point);
}

}  // namespace game
