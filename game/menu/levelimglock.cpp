/*
 * Reads the saved level count once at the start and takes away the lock images it covers.
 */
#include "game/menu/levelimglock.h"

#include <string>

#include "game/common/scene_ops.h"
#include "game/state/saved_keys.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace game {

void levelimglock::start() {
  const int a = world().prefs().get_int(keys::kLevels);
  world().console().log("No: " + std::to_string(a));
  unlock(a);
}

// With a = 4, entries 1 to 3 go, the locks of levels 2 to 4; 0 or 1 hides nothing, and a count
// past the list stops at its end.
void levelimglock::unlock(int a) {
  for (int i = 1; i < a && static_cast<std::size_t>(i) < levels.size(); ++i) ops::hide(levels[static_cast<std::size_t>(i)]);
}

SD_COMPONENT(levelimglock) {
  f.field("levels", &levelimglock::levels);
  f.handler("unlock", &levelimglock::unlock);
}

}  // namespace game
