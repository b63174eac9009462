/*
 * Ranks one distance by counting the smaller ones: 50 against 40, 60, 30 and 70 gives place 3.
 */
#include "game/race/race_position.h"

namespace game {

std::optional<int> race_position(float own, std::span<const float> others) {
  int nearer = 0;
  for (float d : others) {
    // Equality is exact, and a tie anywhere in the list drops the count made so far.
    if (d == own) return std::nullopt;
    if (d < own) ++nearer;
  }
  return 1 + nearer;
}

}  // namespace game
