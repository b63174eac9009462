#pragma once
// Changing a saved integer by an amount. Every change reads the stored value and writes it
// back with the amount added, held at the 32-bit range so a large balance never wraps.

#include <string_view>

#include "platform/store/settings_store.h"

namespace game::progress {

int add_saturating(int value, int amount);

// Reads `key` (0 when absent), adds `amount` with saturation and writes the result, which it
// returns.
int add_to_key(sd::SettingsStore& prefs, std::string_view key, int amount);

}  // namespace game::progress
