#pragma once
// A car's race position from the distances to the race goal.

#include <optional>
#include <span>

namespace game {

// 1 + how many of the others are nearer the goal; nothing while any of them ties with
// `own`, so the shown position stays as it was.
std::optional<int> race_position(float own, std::span<const float> others);

}  // namespace game
