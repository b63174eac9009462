/*
 * Defines racer 3's shared distance and the profile that sets its rivals, boost tag and speeds.
 */
#include "game/race/car3.h"

#include "game/race/car1.h"
#include "game/race/car2.h"
#include "game/race/car4.h"
#include "game/race/carplayer.h"
#include "platform/scene/registry.h"

namespace game {

float car3::distance = 0;

namespace {
// Speeds pair with kScheduleIndex by position: 45 from waypoint 2, 42 from 5, 48 from 12 and 46
// from 17.
const racer_profile kProfile{&car3::distance,
                             {&car1::distance, &car2::distance, &car4::distance, &carplayer::distance},
                             "car3bost",
                             {45, 42, 48, 46}};
}  // namespace

car3::car3() : waypoint_racer(kProfile) {}

SD_COMPONENT(car3) {
  f.shared("distance", &car3::distance);
  describe_racer(f);
}

}  // namespace game
