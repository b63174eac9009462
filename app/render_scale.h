#pragma once
// The 3D view's internal resolution, a setting for weak machines: `--render-scale F` (0.5 to 1)
// saves it with the game's settings, and a run without the flag draws at the saved one.

#include <optional>

namespace sd {
class World;
}

namespace app {

// Saved as a whole percent under this key.
inline constexpr const char* kRenderScaleKey = "RenderScale";

// The scale to draw at: the flag's (saved now), else the saved one, else 1. A saved value out
// of range, or a save that fails, is one console line naming the key; the run goes on.
float settle_render_scale(sd::World& world, std::optional<double> flag);

}  // namespace app
