#include "game/state/saved_progress.h"

#include <limits>

namespace game::progress {

int add_saturating(int value, int amount) {
  const long long sum = static_cast<long long>(value) + amount;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

int add_to_key(sd::SettingsStore& prefs, std::string_view key, int amount) {
  const int value = add_saturating(prefs.get_int(key), amount);
  prefs.set_int(key, value);
  return value;
}

}  // namespace game::progress
