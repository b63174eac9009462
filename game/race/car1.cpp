/*
 * Defines racer 1's shared distance and hands the base class its settings: whom it is ranked
 * against, its boost tag and its four speeds.
 */
#include "game/race/car1.h"

#include "game/race/car2.h"
#include "game/race/car3.h"
#include "game/race/car4.h"
#include "game/race/carplayer.h"
#include "platform/scene/registry.h"

namespace game {

float car1::distance = 0;

namespace {
// Lives at namespace scope because waypoint_racer keeps a reference to the profile, so it must
// outlast every car1.
const racer_profile kProfile{&car1::distance,
                             {&car2::distance, &car3::distance, &car4::distance, &carplayer::distance},
                             "car1bost",
                             {40, 45, 46, 42}};
}  // namespace

car1::car1() : waypoint_racer(kProfile) {}

SD_COMPONENT(car1) {
  f.shared("distance", &car1::distance);
  describe_racer(f);
}

}  // namespace game
