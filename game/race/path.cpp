/*
 * Draws the track on the minimap once and keeps the map centred on the chosen car. start() turns
 * the child transforms, in child order, into the points of the line renderer; later moves of those
 * children are not picked up. update() works without the line: it picks the car from
 * mainmanu::forcar every frame, moves the camera and icon over it and turns the map image.
 */
#include "game/race/path.h"

#include "game/common/pick.h"
#include "game/menu/mainmanu.h"
#include "platform/core/game_object.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"

namespace game {

namespace {
// Copies only x and z, so the camera and the icon keep their own heights whatever the car's height
// is.
void follow(sd::GameObject* o, const sd::Vec3& car) {
  if (!o) return;
  sd::Transform& t = o->transform();
  t.set_position({car.x, t.position().y, car.z});
}
}  // namespace

void path::start() {
  linerender = get_component<sd::LineRenderer>();
  TrackPath = &transform();
  if (!linerender) return;
  const std::size_t n = TrackPath->child_count();
  // A path without points is a faulty scene; there is no last point to repeat.
  if (n == 0) return;
  // One slot more than there are children: three children give four positions, the fourth
  // repeating the third.
  linerender->positions.assign(n + 1, sd::Vec3::zero());
  for (std::size_t i = 0; i < n; ++i) {
    const sd::Vec3 p = TrackPath->child(i)->position();
    // The point's own height is replaced by kHeight, which keeps the line flat over hills.
    linerender->positions[i] = {p.x, kHeight, p.z};
  }
  linerender->positions[n] = linerender->positions[n - 1];
  // In any mode other than 1 or 2 the line keeps the width it already has.
  if (mainmanu::formod == 2) linerender->start_width = linerender->end_width = kRaceWidth;
  if (mainmanu::formod == 1) linerender->start_width = linerender->end_width = kLevelsWidth;
}

void path::update() {
  sd::GameObject* player = ops::pick(mainmanu::forcar, player1, player2, player3, player4);
  if (!player) return;
  const sd::Transform& car = player->transform();
  follow(minimap_cam, car.position());
  follow(icone, car.position());
  if (!raw_img) return;
  sd::Transform& img = raw_img->transform();
  const sd::Quat r = img.rotation();
  // Replaces just the z component of the image's quaternion with the y component of the car's.
  // These are quaternion components, not angles in degrees.
  img.set_rotation(sd::Quat(r.x, r.y, car.rotation().y, r.w));
}

SD_COMPONENT(path) {
  f.required("player1", &path::player1);
  f.required("player2", &path::player2);
  f.required("player3", &path::player3);
  f.required("player4", &path::player4);
  f.required("minimap_cam", &path::minimap_cam);
  f.required("icone", &path::icone);
  f.required("raw_img", &path::raw_img);
}

}  // namespace game
