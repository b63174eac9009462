#pragma once
// Changing the player's saved integers. Every change is made by the store in one statement
// from the stored value, held at the 32-bit range so a large balance never wraps. A save that
// fails is said in one console line and the caller is told, so it never shows a change that
// did not happen; what was saved before stays.

#include <string_view>

namespace sd {
class World;
}

namespace game::progress {

int add_saturating(int value, int amount);

// Adds `amount` to `key` (absent: 0). A failed add is saved again with the store's next write.
bool add_to_key(sd::World& world, std::string_view key, int amount);

// Takes `price` from "coins" and adds 1 to the car's key together, or changes neither.
bool buy(sd::World& world, std::string_view car_key, int price);

// The console line for progress that did not save and is saved again with the next write.
void say_not_saved(sd::World& world);

}  // namespace game::progress
