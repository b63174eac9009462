/*
 * Defines racer 4's shared distance and the profile that sets its rivals, boost tag and speeds.
 */
#include "game/race/car4.h"

#include "game/race/car1.h"
#include "game/race/car2.h"
#include "game/race/car3.h"
#include "game/race/carplayer.h"
#include "platform/scene/registry.h"

namespace game {

float car4::distance = 0;

namespace {
// All four speeds are needed even where one repeats: waypoint 17 assigns 56 again, so the car
// holds its pace from waypoint 12.
const racer_profile kProfile{&car4::distance,
                             {&car1::distance, &car2::distance, &car3::distance, &carplayer::distance},
                             "car4bost",
                             {45, 49, 56, 56}};
}  // namespace

car4::car4() : waypoint_racer(kProfile) {}

SD_COMPONENT(car4) {
  f.shared("distance", &car4::distance);
  describe_racer(f);
}

}  // namespace game
