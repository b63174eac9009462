/*
 * Forwards load requests to the world by scene name, by index or for the active scene, and
 * registers them as handlers so they can be called by name.
 */
#include "platform/scene/scene_switch.h"

#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace sd {

void SceneSwitch::load() { world().load_scene(scene); }
void SceneSwitch::load_index(int index) { world().load_scene(index); }
void SceneSwitch::reload() { world().load_scene(world().active_scene_index()); }

SD_COMPONENT(SceneSwitch) {
  f.field("scene", &SceneSwitch::scene);
  f.handler("load", &SceneSwitch::load);
  f.handler("load_index", &SceneSwitch::load_index);
  f.handler("reload", &SceneSwitch::reload);
}

}  // namespace sd
