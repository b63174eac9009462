/*
 * Checks the game's content in stages and turns the outcome into an exit status. Unreadable JSON
 * or a missing listed scene ends the run before any scene is built. After that, loading faults,
 * faults in level files that no scene names and the findings of the scene checks gather in one
 * list. The findings go to standard output and the closing count to standard error, so the output
 * can be piped on its own.
 */
#include "app/check_scenes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "app/startup.h"
#include "game/check/scene_checks.h"
#include "platform/core/world.h"
#include "platform/scene/json_io.h"
#include "platform/scene/layout_builder.h"
#include "platform/scene/open_world.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/settings_store.h"

namespace app {

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> json_files(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  // With an error code passed in, a folder that cannot be opened gives an empty range instead of
  // an exception, so a missing folder counts as one with no files.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the findings in the same order from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// Every content file must at least read as JSON; the listed scenes must exist.
std::vector<std::string> unreadable(const std::string& assets_dir, std::vector<std::string>& scenes) {
  std::vector<std::string> faults;
  const fs::path assets = assets_dir;
  std::error_code ec;
  if (!fs::is_directory(assets, ec)) return {assets_dir + ": not a folder"};
  for (const char* folder : {"library", "scenes", "prefabs", "levels", "config"})
    for (const fs::path& file : json_files(assets / folder)) {
      sd::Value doc;
      std::string error;
      if (!sd::read_json_file(file.string(), doc, error)) faults.push_back(error);
    }
  // With a broken file the scene list is not read, and `scenes` stays empty.
  if (!faults.empty()) return faults;
  scenes = sd::read_scene_list(assets_dir, faults);
  for (const std::string& name : scenes)
    if (const std::string file = sd::scene_file_path(assets_dir, name); !fs::is_regular_file(file, ec))
      faults.push_back(file + ": the scene list names it, but it cannot be read");
  return faults;
}

// Walks the whole document, since a "layout" key may sit at any depth. {"a": [{"layout": "x"}]}
// adds "x"; a layout that is not a string adds no name but is still searched.
void layouts_named(const sd::Value& v, std::set<std::string>& names) {
  if (v.is_object()) {
    for (const auto& [k, child] : v.as_object()) {
      if (k == "layout" && child.is_string()) names.insert(child.as_string());
      layouts_named(child, names);
    }
  } else if (v.is_array()) {
    for (const sd::Value& child : v.as_array()) layouts_named(child, names);
  }
}

// Level files no scene names are checked on their own; the others were built with their scene.
void check_unused_levels(const std::string& assets_dir, const std::vector<std::string>& scenes,
                         std::vector<std::string>& lines) {
  std::set<std::string> used;
  for (const std::string& name : scenes) {
    sd::Value doc;
    std::string error;
    if (sd::read_json_file(sd::scene_file_path(assets_dir, name), doc, error)) layouts_named(doc, used);
  }
  for (const fs::path& file : json_files(fs::path(assets_dir) / "levels")) {
    // Scenes name a layout without folder or extension, so levels/x.json counts as used when some
    // scene says "x".
    if (used.count(file.stem().string())) continue;
    sd::Value doc;
    std::string error;
    // Called for the lines it adds; the objects it builds are dropped.
    if (sd::read_json_file(file.string(), doc, error)) sd::layout_objects(doc, file.string(), lines);
  }
}

}  // namespace

int run_check_scenes(const std::string& assets_dir) {
  std::vector<std::string> scenes;
  if (const auto faults = unreadable(assets_dir, scenes); !faults.empty()) {
    for (const auto& f : faults) std::fprintf(stderr, "stuntdrive: %s\n", f.c_str());
    return 2;
  }
  // What loading finds: broken references, unknown fields, faulty prefabs and layouts.
  std::vector<std::string> lines = content_faults(assets_dir);
  check_unused_levels(assets_dir, scenes, lines);

  sd::WorldParts parts = sd::read_world_parts(assets_dir);
  // Settings held in memory keep the player's saved progress out of the check.
  parts.prefs = sd::SettingsStore::in_memory();
  parts.echo_console = false;
  sd::World world(std::move(parts));
  for (const std::string& name : scenes) {
    const sd::SceneBuild build = sd::load_scene_file(world, name);
    if (!build.errors.empty()) continue;  // already among the lines
    const std::string file = sd::scene_file_path(assets_dir, name);
    for (const auto& f : game::check::check_scene(build.roots))
      lines.push_back(file + ": " + f.path + ": " + f.message);
  }
  for (const std::string& line : lines) print_line(line);
  std::fprintf(stderr, "stuntdrive: %zu finding%s in %zu scene%s\n", lines.size(), lines.size() == 1 ? "" : "s",
               scenes.size(), scenes.size() == 1 ? "" : "s");
  return lines.empty() ? 0 : 1;
}

}  // namespace app
