/*
 * Looks up pedals by role in the world's component order. One search gathers those a player can
 * use; the other settles on a single pedal.
 */
#include "platform/vehicle/pedal_button.h"

#include "platform/core/world.h"

namespace sd {

std::vector<PedalButton*> shown_pedals(World& world, std::string_view role) {
  std::vector<PedalButton*> out;
  for (PedalButton* p : world.components_of<PedalButton>())
    if (p->is_active_and_enabled() && p->role == role) out.push_back(p);
  return out;
}

PedalButton* find_pedal(World& world, std::string_view role) {
  PedalButton* first = nullptr;
  for (PedalButton* p : world.components_of<PedalButton>()) {
    if (p->role != role) continue;
    if (p->is_active_and_enabled()) return p;
    // Remembered in case no active pedal has the role.
    if (!first) first = p;
  }
  return first;
}

}  // namespace sd
