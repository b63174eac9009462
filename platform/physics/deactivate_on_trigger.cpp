/*
 * Filters trigger enters by tag, counts those accepted and deactivates the target, or its own
 * object when none is set.
 */
#include "platform/physics/deactivate_on_trigger.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/scene/registry.h"

namespace sd {

void DeactivateOnTrigger::on_trigger_enter(Collider& other) {
  if (!other_tag.empty() && !other.compare_tag(other_tag)) return;
  // Each accepted enter counts, even when the target is already inactive.
  ++entered;
  (target ? *target : game_object()).set_active(false);
}

}  // namespace sd

using sd::DeactivateOnTrigger;

SD_COMPONENT(DeactivateOnTrigger) {
  f.field("target", &DeactivateOnTrigger::target);
  f.field("other_tag", &DeactivateOnTrigger::other_tag);
  f.field("entered", &DeactivateOnTrigger::entered);
}
