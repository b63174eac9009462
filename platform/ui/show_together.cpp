#include "platform/ui/show_together.h"

#include "platform/core/game_object.h"
#include "platform/scene/registry.h"

namespace sd {

void ShowTogether::on_disable() {
  // The scene ending takes everything with it; only a layer hidden in play hides the rest.
  if (!game_object().destroyed()) show(false);
}

void ShowTogether::show(bool on) {
  for (GameObject* o : objects)
    if (o && !o->destroyed()) o->set_active(on);
}

SD_COMPONENT(ShowTogether) { f.field("objects", &ShowTogether::objects); }

}  // namespace sd
