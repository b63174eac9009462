/*
 * Adds the run's coins to the saved total and raises the saved level to the one after the current
 * level.
 */
#include "game/driving/levellock.h"

#include "game/driving/gameplay.h"
#include "game/menu/mainmanu.h"
#include "game/state/saved_keys.h"
#include "game/state/saved_progress.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace game {

void levellock::on_enable() {
  sd::Prefs& prefs = world().prefs();
  // Both writes are tried before either result is tested, so a failed coin write does not stop the
  // unlock, and one message covers both.
  const bool banked = prefs.add_int(keys::kCoins, gameplay::coin_coint);
  const bool unlocked = prefs.raise_int(keys::kLevels, progress::add_saturating(mainmanu::levelno, 1));
  if (!banked || !unlocked) progress::say_not_saved(world());
}

SD_COMPONENT(levellock) {}

}  // namespace game
