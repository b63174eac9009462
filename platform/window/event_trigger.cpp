/*
 * Runs the handler named for a press or a release on the target object. Both go through
 * call_handler(), which resolves the name in the registry, then looks for the target's component
 * of that type; a failed lookup warns on the world's console and calls nothing.
 */
#include "platform/window/event_trigger.h"

#include "platform/core/world.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_components.h"

namespace sd {

namespace {

void call_handler(Component& self, GameObject* target, const std::string& handler) {
  if (handler.empty() || !self.is_active_and_enabled()) return;
  if (const auto* b = self.get_component<Button>(); b && !b->interactable) return;
  const std::string where = "event trigger " + self.game_object().path() + ": ";
  const auto dot = handler.find('.');
  // "A.b" splits into type "A" and handler "b"; a name without a dot leaves the type null and ends
  // in the warning below.
  const TypeInfo* type = dot == std::string::npos ? nullptr : Registry::instance().find(handler.substr(0, dot));
  const HandlerInfo* h = type ? type->handler(handler.substr(dot + 1)) : nullptr;
  if (!target || !h) {
    self.world().console().warn(where + "no target or unknown handler \"" + handler + "\"");
    return;
  }
  // The type must match exactly, so a component of a derived class is passed over.
  for (const auto& c : target->components())
    if (std::type_index(typeid(*c)) == type->type) {
      h->call(*c, 0);
      return;
    }
  self.world().console().warn(where + target->path() + " has no " + type->name);
}

}  // namespace

void EventTrigger::press() { call_handler(*this, target, pointer_down); }
void EventTrigger::release() { call_handler(*this, target, pointer_up); }

SD_COMPONENT(EventTrigger) {
  f.field("target", &EventTrigger::target);
  f.field("pointer_down", &EventTrigger::pointer_down);
  f.field("pointer_up", &EventTrigger::pointer_up);
  f.handler("press", &EventTrigger::press);
  f.handler("release", &EventTrigger::release);
}

}  // namespace sd
