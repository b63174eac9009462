/*
 * Changes saved integers through the world's preference store and reports failures on the console.
 * add_to_key() and buy() return whether the store accepted the change, so callers can decide what
 * to show.
 */
#include "game/state/saved_progress.h"

#include <limits>
#include <string>

#include "game/state/saved_keys.h"
#include "platform/core/world.h"

namespace game::progress {

int add_saturating(int value, int amount) {
  // Widened before adding because int overflow is undefined: 2147483000 + 1000 is then capped at
  // 2147483647.
  const long long sum = static_cast<long long>(value) + amount;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

bool add_to_key(sd::World& world, std::string_view key, int amount) {
  const bool saved = world.prefs().add_int(key, amount);
  if (!saved) say_not_saved(world);
  return saved;
}

bool buy(sd::World& world, std::string_view car_key, int price) {
  // The price goes in as a positive number and is negated here, in one request with the car's key
  // so that neither is written alone.
  const bool saved = world.prefs().add_all_or_none({{car_key, 1}, {keys::kCoins, -price}});
  // Worded differently from say_not_saved() because a refused purchase is not tried again.
  if (!saved) world.console().log("car not bought: " + world.prefs().last_error());
  return saved;
}

void say_not_saved(sd::World& world) {
  world.console().log("progress not saved, tried again at the next save: " + world.prefs().last_error());
}

}  // namespace game::progress
