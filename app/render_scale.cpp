/*
 * Settles the scale of the 3D view, with the flag taking precedence over the saved percent. A
 * saved value is checked before use, and a bad one stays in the settings while the run draws at
 * full resolution.
 */
#include "app/render_scale.h"

#include <cmath>
#include <string>

#include "platform/core/world.h"
#include "platform/store/settings_store.h"
#include "platform/window/game_window.h"

namespace app {

float settle_render_scale(sd::World& world, std::optional<double> flag) {
  const int lowest = static_cast<int>(std::lround(sd::kMinRenderScale * 100));
  auto& prefs = world.prefs();
  if (flag) {
    // Only the saved value is rounded: 0.667 is stored as 67, so this run draws at 0.667 and a
    // later one without the flag at 0.67.
    const int percent = static_cast<int>(std::lround(*flag * 100));
    if (!prefs.set_int(kRenderScaleKey, percent))
      world.console().warn(std::string("the render scale was not saved (") + kRenderScaleKey + "): " + prefs.last_error());
    return static_cast<float>(*flag);
  }
  if (!prefs.has_key(kRenderScaleKey)) return 1;
  const int percent = prefs.get_int(kRenderScaleKey);
  if (percent < lowest || percent > 100) {
    world.console().warn(std::string("saved ") + kRenderScaleKey + " " + std::to_string(percent) + " is not a percent from " +
                         std::to_string(lowest) + " to 100; drawing at full resolution");
    return 1;
  }
  return static_cast<float>(percent) / 100.0f;
}

}  // namespace app
