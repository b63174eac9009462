#pragma once
// A world whose content lives in an assets folder: ASSETS/library/*.json are its shared
// assets, ASSETS/scenes/scenes.json its scene list, and scenes load from ASSETS/scenes/.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/world.h"

namespace sd {

// Reads the parts; an empty folder name reads nothing (scenes still load from scenes/).
// Faults go into `faults`, one line each.
WorldParts read_world_parts(const std::string& assets_dir);
std::unique_ptr<World> open_world(const std::string& assets_dir, std::unique_ptr<Prefs> prefs, std::uint64_t seed,
                                  bool echo_console = true);

}  // namespace sd
