/*
 * Refreshes the card every frame from the table row of the selected car, so a carousel move needs
 * no call to it.
 */
#include "game/menu/carcard.h"

#include <algorithm>

#include "game/menu/mainmanu.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_components.h"

namespace game {

namespace {

// The share is held within 0 to 1: 210 of 280 fills 0.75, 350 of 280 the whole bar. A full value
// of zero or less gives an empty bar instead of a division by zero.
void fill(sd::Image* bar, float value, float full) {
  if (bar) bar->fill = full > 0 ? std::clamp(value / full, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

void carcard::update() {
  const int n = mainmanu::forcar;
  // forcar counts from 1, the table from 0; outside the table the card keeps what it last showed.
  if (n < 1 || n > static_cast<int>(cars.size())) return;
  const sd::CarTuning& car = cars[static_cast<std::size_t>(n - 1)];
  if (title) title->text = car.title;
  fill(speed_bar, car.top_speed_kmh, full_speed_kmh);
  fill(acceleration_bar, car.engine_acceleration(), full_acceleration);
  fill(handling_bar, car.grip, full_grip);
}

SD_COMPONENT(carcard) {
  f.asset("cars", &carcard::cars, "car");
  f.field("title", &carcard::title);
  f.field("speed_bar", &carcard::speed_bar);
  f.field("acceleration_bar", &carcard::acceleration_bar);
  f.field("handling_bar", &carcard::handling_bar);
  f.field("full_speed_kmh", &carcard::full_speed_kmh);
  f.field("full_acceleration", &carcard::full_acceleration);
  f.field("full_grip", &carcard::full_grip);
}

}  // namespace game
