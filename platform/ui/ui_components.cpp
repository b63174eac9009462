/*
 * Turns a click into a call found by name: the handler text is split at its first dot, the
 * registry gives the type and its handler, and the first matching component on the target gets the
 * call. A lookup that fails on the way warns on the console with the button's path and calls
 * nothing. The registrations below give the registry the components' fields by name.
 */
#include "platform/ui/ui_components.h"

#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace sd {

void Button::click() {
  // A button without a handler is only a control's face: its press and release go elsewhere.
  if (!interactable || !is_active_and_enabled() || (handler.empty() && !target)) return;
  const std::string where = "button " + game_object().path() + ": ";
  const auto dot = handler.find('.');
  if (!target || dot == std::string::npos) {
    world().console().warn(where + "no target or handler \"Type.handler\" set");
    return;
  }
  const TypeInfo* type = Registry::instance().find(handler.substr(0, dot));
  const HandlerInfo* h = type ? type->handler(handler.substr(dot + 1)) : nullptr;
  if (!h) {
    world().console().warn(where + "unknown handler " + handler);
    return;
  }
  // The exact class has to match: a component of a type derived from the named one is passed over.
  for (const auto& c : target->components())
    if (std::type_index(typeid(*c)) == type->type) {
      h->call(*c, arg);
      return;
    }
  world().console().warn(where + target->path() + " has no " + type->name);
}

SD_COMPONENT(UiRect) {
  f.field("anchor", &UiRect::anchor);
  f.field("offset", &UiRect::offset);
  f.field("size", &UiRect::size);
  f.field("modal", &UiRect::modal);
}

SD_COMPONENT(Text) {
  f.field("text", &Text::text);
  f.field("font_size", &Text::font_size);
  f.field("color", &Text::color);
  f.field("align", &Text::align);
}

SD_COMPONENT(Image) {
  f.field("color", &Image::color);
  f.field("texture", &Image::texture);
  f.field("fill_method", &Image::fill_method);
  f.field("fill", &Image::fill);
}

SD_COMPONENT(Button) {
  f.field("interactable", &Button::interactable);
  f.field("target", &Button::target);
  f.field("handler", &Button::handler);
  f.field("arg", &Button::arg);
  f.handler("click", &Button::click);
}

}  // namespace sd
