#pragma once
// The checks of the levels that the scene's driving controllers show.

#include <vector>

#include "game/check/scene_checks.h"

namespace game::check {

// `objects`: the whole scene in scene order.
void check_levels(const std::vector<sd::GameObject*>& objects, std::vector<Finding>& out);

}  // namespace game::check
