/*
 * Turns the object toward Car from where it stands, then closes in on FollowObject by a step that
 * shrinks with the gap. If either object is unset, nothing moves.
 */
#include "game/actors/CamFollow.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace game {

void CamFollow::update() {
  if (!FollowObject || !Car) return;
  sd::Transform& t = transform();
  t.look_at(Car->transform());
  const sd::Vec3 goal = FollowObject->transform().position();
  // At 10 units and FollowSpeed 3 the speed is 30 units per second, so a 0.02 s frame moves 0.6.
  const float d = sd::math::distance(t.position(), goal);
  // move_towards never passes the point, however long the frame.
  t.set_position(sd::math::move_towards(t.position(), goal, std::fabs(d * FollowSpeed) * world().delta_time()));
}

SD_COMPONENT(CamFollow) {
  f.field("Car", &CamFollow::Car);
  f.field("FollowObject", &CamFollow::FollowObject);
  f.field("FollowSpeed", &CamFollow::FollowSpeed);
}

}  // namespace game
