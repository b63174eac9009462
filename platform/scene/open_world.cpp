/*
 * Gathers what a world needs from an assets folder: shared assets, scene list, the function that
 * loads a scene, and the faults met on the way. open_world adds the caller's prefs, seed and echo
 * setting and moves it all into a new World.
 */
#include "platform/scene/open_world.h"

#include <filesystem>
#include <utility>

#include "platform/scene/asset_files.h"
#include "platform/scene/scene_loader.h"

namespace sd {

WorldParts read_world_parts(const std::string& assets_dir) {
  WorldParts parts;
  parts.assets_dir = assets_dir;
  parts.scene_source = [](World& w, const std::string& name) { return load_scene_file(w, name); };
  if (assets_dir.empty()) return parts;
  const auto library = std::filesystem::path(assets_dir) / "library";
  // The library folder may be absent; that is no fault.
  if (std::filesystem::is_directory(library)) read_asset_files(library.string(), parts.assets, parts.faults);
  parts.scene_list = read_scene_list(assets_dir, parts.faults);
  return parts;
}

std::unique_ptr<World> open_world(const std::string& assets_dir, std::unique_ptr<Prefs> prefs, std::uint64_t seed,
                                  bool echo_console) {
  WorldParts parts = read_world_parts(assets_dir);
  parts.prefs = std::move(prefs);
  parts.seed = seed;
  parts.echo_console = echo_console;
  return std::make_unique<World>(std::move(parts));
}

}  // namespace sd
