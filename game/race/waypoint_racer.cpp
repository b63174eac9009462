/*
 * Moves a computer racer from waypoint to waypoint and shows its race position. Each update()
 * publishes the distance to the goal, ranks it, picks the speed for the current waypoint and then
 * glides toward that waypoint. count drives the whole course: it grows by one on each arrival and
 * stays on the last waypoint, where the car is stopped. The profile is held by reference and must
 * outlive the racer.
 */
#include "game/race/waypoint_racer.h"

#include <string>

#include "game/race/race_position.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"

namespace game {

void waypoint_racer::start() {
  count = 0;
  set_spinners(true);
}

void waypoint_racer::update() {
  sd::Transform& self = transform();
  // Measured before this frame's move and written through the profile, which is how the player and
  // the other racers see it.
  if (target) *profile_.own = sd::math::distance(self.position(), target->transform().position());
  show_position();

  // Matches on equality, so waypoints between entries keep the last speed: 3 and 4 run at the
  // speed set at 2. Before waypoint 2 the Speed field's own value applies.
  for (std::size_t i = 0; i < kScheduleIndex.size(); ++i)
    if (count == kScheduleIndex[i]) Speed = profile_.speeds[i];

  // A course without waypoints is a faulty scene; standing still beats reading past the end.
  if (count < 0 || static_cast<std::size_t>(count) >= Way.size() || !Way[count]) return;
  const sd::Transform& way = *Way[count];
  const float step = world().delta_time() * Speed;

  self.set_position(sd::math::move_towards(self.position(), way.position(), step));
  self.set_rotation(sd::math::blend(self.rotation(), way.rotation(), step));
  // Only the blend's x survives; the setter normalises the mix.
  const sd::Quat w = way.rotation();
  self.set_rotation(sd::Quat(self.rotation().x, w.y, w.z, w.w));

  const float left = sd::math::distance(self.position(), way.position());
  // Advances at most one waypoint per frame, and never past the last index.
  if (left <= Distance && static_cast<std::size_t>(count) + 1 < Way.size()) {
    ++count;
    return;
  }
  // Reached only at the last waypoint. count no longer changes, so this repeats on later frames
  // with the same result.
  if (left <= Distance) {
    if (auto* body = get_component<sd::Rigidbody>()) body->set_kinematic(true);
    set_spinners(false);
  }
}

void waypoint_racer::show_position() {
  const std::array<float, 4> others{*profile_.others[0], *profile_.others[1], *profile_.others[2],
                                    *profile_.others[3]};
  // On a tie the text keeps the last position shown.
  if (const auto n = race_position(*profile_.own, others); n && txt) txt->text = std::to_string(*n);
}

void waypoint_racer::set_spinners(bool on) {
  for (rotate* r : {r1, r2, r3, r4})
    if (r) r->set_enabled(on);
}

void waypoint_racer::on_trigger_enter(sd::Collider& other) {
  if (other.compare_tag(profile_.boost_tag) && bost) bost->set_active(true);
}

void waypoint_racer::on_trigger_exit(sd::Collider& other) {
  if (other.compare_tag(profile_.boost_tag) && bost) bost->set_active(false);
}

}  // namespace game
