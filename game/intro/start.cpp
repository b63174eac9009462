/*
 * Flies the intro camera along a list of waypoints while it looks at the chosen car, then hands
 * the screen over to the driving scene. Creation resets the flight, update moves it a step per
 * frame, and hand_over runs either at the last waypoint or as soon as skip is called. Clearing mov
 * there stops further movement.
 */
#include "game/intro/start.h"

#include "game/common/pick.h"
#include "game/menu/mainmanu.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"

namespace game {

using ops::pick;

namespace {
void show(sd::GameObject* o, bool on) {
  if (o) o->set_active(on);
}
}  // namespace

void start::on_creation() {
  for (sd::GameObject* p : {position1, position2, position3, position4}) show(p, false);
  show(start_sound, true);
  show(pick(mainmanu::forcar, b1, b2, b3, b4), true);
  mov = true;
  count = 0;
}

void start::update() {
  if (!mov) return;
  // A flight without waypoints is a faulty scene; hovering beats reading past the end.
  if (count < 0 || static_cast<std::size_t>(count) >= Way.size() || !Way[count]) return;
  sd::Transform& self = transform();
  const sd::Vec3 way = Way[count]->position();

  // The step is speed times frame time and move_towards does not pass the target, so a slow frame
  // cannot overshoot the waypoint.
  self.set_position(sd::math::move_towards(self.position(), way, world().delta_time() * static_cast<float>(Speed)));
  if (sd::Transform* look = pick(mainmanu::forcar, c1, c2, c3, c4)) self.look_at(*look);

  // Measured after the move, so a waypoint reached in this frame counts at once.
  const float left = sd::math::distance(self.position(), way);
  // Within Distance is near enough to turn to the next waypoint, so the camera need not touch each
  // one. The last waypoint fails the second test and falls through to the handover.
  if (left <= Distance && static_cast<std::size_t>(count) + 1 < Way.size()) {
    ++count;
    return;
  }
  if (left <= Distance) hand_over();
}

void start::skip() { hand_over(); }

void start::hand_over() {
  // Cleared first, so update returns early from now on and does not hand over again.
  mov = false;
  show(canvs1, false);
  show(canvs, true);
  if (c) c->set_enabled(true);
  show(start_cam, false);
  show(start_sound, false);
  // The lowest bit tells even from odd levels: level 4 gets game_sound1, level 5 game_sound2.
  show((mainmanu::levelno & 1) == 0 ? game_sound1 : game_sound2, true);
  if (ani1) ani1->set_bool("Idling", true);
  if (ani2) ani2->set_bool("Idling", true);
}

// References marked required are those the flight and handover work with; count, mov, Speed and
// Distance are plain values. Creation sets count and mov again, whatever was given for them here.
SD_COMPONENT(start) {
  f.required("Way", &start::Way);
  f.field("count", &start::count);
  f.field("mov", &start::mov);
  f.field("Speed", &start::Speed);
  f.field("Distance", &start::Distance);
  f.required("c1", &start::c1);
  f.required("c2", &start::c2);
  f.required("c3", &start::c3);
  f.required("c4", &start::c4);
  f.required("b1", &start::b1);
  f.required("b2", &start::b2);
  f.required("b3", &start::b3);
  f.required("b4", &start::b4);
  f.required("position1", &start::position1);
  f.required("position2", &start::position2);
  f.required("position3", &start::position3);
  f.required("position4", &start::position4);
  f.required("start_sound", &start::start_sound);
  f.required("game_sound1", &start::game_sound1);
  f.required("game_sound2", &start::game_sound2);
  f.required("start_cam", &start::start_cam);
  f.required("c", &start::c);
  f.required("canvs1", &start::canvs1);
  f.required("canvs", &start::canvs);
  f.required("ani1", &start::ani1);
  f.required("ani2", &start::ani2);
  f.handler("skip", &start::skip);
}

}  // namespace game
