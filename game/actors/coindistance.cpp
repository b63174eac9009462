#include "game/actors/coindistance.h"

#include "game/actors/carcoin.h"
#include "game/menu/mainmanu.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"
#include "platform/vehicle/car_controller.h"

namespace game {

namespace {
constexpr float kPullRadius = 15;
}

void coindistance::update() {
  const int n = mainmanu::forcar;
  if (n < 1 || n > 4) return;
  sd::GameObject* const cars[] = {car1, car2, car3, car4};
  sd::Transform* const points[] = {ccar1, ccar2, ccar3, ccar4};
  sd::CarController* const speeds[] = {spd1, spd2, spd3, spd4};
  const auto i = static_cast<std::size_t>(n - 1);
  if (!cars[i]) return;
  distance = sd::math::distance(transform().position(), cars[i]->transform().position());
  if (!(distance < kPullRadius) || carcoin::c != 1 || !points[i] || !speeds[i]) return;
  // The step is the car's speed as it stands: a reversing car's is negative, and a step of
  // zero or less leaves the coin where it is, so a coin is never pushed away.
  const float step = world().delta_time() * speeds[i]->speed();
  transform().set_position(sd::math::move_towards(transform().position(), points[i]->position(), step));
}

SD_COMPONENT(coindistance) {
  f.field("distance", &coindistance::distance);
  f.field("car1", &coindistance::car1);
  f.field("car2", &coindistance::car2);
  f.field("car3", &coindistance::car3);
  f.field("car4", &coindistance::car4);
  f.field("ccar1", &coindistance::ccar1);
  f.field("ccar2", &coindistance::ccar2);
  f.field("ccar3", &coindistance::ccar3);
  f.field("ccar4", &coindistance::ccar4);
  f.field("spd1", &coindistance::spd1);
  f.field("spd2", &coindistance::spd2);
  f.field("spd3", &coindistance::spd3);
  f.field("spd4", &coindistance::spd4);
}

}  // namespace game
