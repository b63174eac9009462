#include "game/driving/levellock.h"

#include "game/driving/gameplay.h"
#include "game/menu/mainmanu.h"
#include "game/state/saved_keys.h"
#include "game/state/saved_progress.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace game {

void levellock::on_enable() {
  sd::SettingsStore& prefs = world().prefs();
  progress::add_to_key(prefs, keys::kCoins, gameplay::coin_coint);
  const int next = progress::add_saturating(mainmanu::levelno, 1);
  if (prefs.get_int(keys::kLevels) < next) prefs.set_int(keys::kLevels, next);
}

SD_COMPONENT(levellock) {}

}  // namespace game
