#pragma once
// Scene files: JSON under scenes/ with objects, children, components, prefabs with
// overrides, references by path and named assets. A scene with any fault loads nothing;
// each fault is one line naming the file, the object path and the field.

#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/core/world.h"

namespace sd {

SceneBuild build_scene(World& world, const std::string& label, const Value& doc);
SceneBuild build_scene_text(World& world, const std::string& label, const std::string& json_text);
// Reads ASSETS/scenes/NAME.json.
SceneBuild load_scene_file(World& world, const std::string& scene_name);
std::string scene_file_path(const std::string& assets_dir, const std::string& scene_name);
// ASSETS/scenes/scenes.json: {"scenes": ["first", "second"]}, the order loads by index use.
std::vector<std::string> read_scene_list(const std::string& assets_dir, std::vector<std::string>& errors);

}  // namespace sd
