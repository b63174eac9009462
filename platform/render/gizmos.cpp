/*
 * Gathers debug shapes from the active, enabled components that offer them, into one Gizmos.
 */
#include "platform/render/gizmos.h"

#include "platform/core/world.h"

namespace sd {

Gizmos collect_gizmos(World& world) {
  Gizmos out;
  for (Component* c : world.components_in_order())
    if (const auto* g = dynamic_cast<const GizmoSource*>(c); g && c->is_active_and_enabled()) g->draw_gizmos(out);
  return out;
}

}  // namespace sd
