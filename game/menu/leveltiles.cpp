/*
 * Walks the child objects each time this one is enabled, picks out the level tiles by name and
 * sets their colour and text from the saved progress.
 */
#include "game/menu/leveltiles.h"

#include <cstdlib>
#include <string>

#include "game/common/lap_time.h"
#include "game/state/saved_keys.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_components.h"

namespace game {

namespace {

constexpr sd::Color kOpen{0.263f, 0.627f, 0.278f, 1};  // #43a047
constexpr sd::Color kDone{0.106f, 0.369f, 0.125f, 1};  // #1b5e20

}  // namespace

void leveltiles::on_enable() {
  const sd::Prefs& prefs = world().prefs();
  const int open = prefs.get_int(keys::kLevels);  // completing level N opens N + 1
  for (const sd::Transform* t : transform().children()) {
    sd::GameObject* tile = &t->game_object();
    const std::string& name = tile->name();
    if (name.rfind("level", 0) != 0) continue;
    // atoi gives 0 when no digits follow the prefix, so such a name is dropped by the range check
    // below.
    const int n = std::atoi(name.c_str() + 5);
    if (n < 1 || n > 30) continue;
    bool locked = false;
    for (const sd::Transform* part : tile->transform().children())
      if (part->game_object().name() == "lock") locked = part->game_object().active_self();
    // With 5 stored, levels 1 to 4 are done and 5 is open; a tile whose lock image is still active
    // does not count as done.
    const bool done = n < open && !locked;
    if (auto* image = tile->get_component<sd::Image>()) image->color = done ? kDone : kOpen;
    for (const sd::Transform* part : tile->transform().children())
      if (part->game_object().name() == "best")
        if (auto* text = part->game_object().get_component<sd::Text>()) {
          const std::string key = keys::best_time(n);
          // The time is stored in hundredths: 4525 reaches lap_time() as 45.25.
          text->text = done && prefs.has_key(key) ? lap_time(static_cast<float>(prefs.get_int(key)) / 100) : (done ? "done" : "");
        }
  }
}

SD_COMPONENT(leveltiles) {}

}  // namespace game
