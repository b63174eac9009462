/*
 * Defines racer 2's shared distance and its profile, which the base class uses for ranking, boost
 * zones and speed.
 */
#include "game/race/car2.h"

#include "game/race/car1.h"
#include "game/race/car3.h"
#include "game/race/car4.h"
#include "game/race/carplayer.h"
#include "platform/scene/registry.h"

namespace game {

float car2::distance = 0;

namespace {
// The order of the rivals is free, since ranking only counts smaller distances; the order of the
// speeds is not, as each pairs with a waypoint index.
const racer_profile kProfile{&car2::distance,
                             {&car1::distance, &car3::distance, &car4::distance, &carplayer::distance},
                             "car2bost",
                             {45, 42, 40, 44}};
}  // namespace

car2::car2() : waypoint_racer(kProfile) {}

SD_COMPONENT(car2) {
  f.shared("distance", &car2::distance);
  describe_racer(f);
}

}  // namespace game
