#include "app/startup.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/app/app_config.h"
#include "platform/core/world.h"
#include "platform/scene/open_world.h"
#include "platform/scene/scene_loader.h"
#include "platform/script/runner.h"
#include "platform/store/settings_store.h"

namespace app {

bool read_script_file(const std::string& name, std::string& text) {
  std::ostringstream ss;
  if (name == "-") {
    ss << std::cin.rdbuf();
  } else {
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec)) return false;  // opens, and reads as nothing
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    ss << in.rdbuf();
  }
  text = ss.str();
  return true;
}

std::vector<std::string> content_faults(const std::string& assets_dir) {
  namespace fs = std::filesystem;
  // The library and the scene list, and a world of their own, silent and with no saved
  // progress, to build the scenes in.
  sd::WorldParts parts = sd::read_world_parts(assets_dir);
  std::vector<std::string> faults = parts.faults;
  parts.prefs = sd::SettingsStore::in_memory();
  parts.echo_console = false;
  sd::World world(std::move(parts));
  const fs::path assets = assets_dir;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(assets / "config", ec))
    if (entry.path().extension() == ".json")
      if (sd::ConfigFile config(assets_dir, entry.path().stem().string()); !config.error().empty())
        faults.push_back(config.error());
  // Scenes name library assets: with a damaged library every scene would fail again.
  if (!faults.empty()) return faults;
  // Building each scene once reads its prefabs and level layouts too; the result is dropped.
  for (const auto& name : world.scene_list())
    for (auto& e : sd::load_scene_file(world, name).errors) faults.push_back(std::move(e));
  return faults;
}

std::unique_ptr<sd::World> make_world(const Options& opt) {
  std::string error;
  const std::string store_path = sd::settings_store_path(opt.data_dir, &error);
  if (store_path.empty()) {
    std::fprintf(stderr, "stuntdrive: %s\n", error.c_str());
    return nullptr;
  }
  // Damaged content stops the game here, before the saves are opened, not later when the
  // player reaches it.
  if (const auto faults = content_faults(opt.assets_dir); !faults.empty()) {
    for (const auto& f : faults) std::fprintf(stderr, "stuntdrive: %s\n", f.c_str());
    return nullptr;
  }
  std::string warning;
  auto store = sd::SettingsStore::open(store_path, &warning, &error);
  if (!warning.empty()) std::fprintf(stderr, "stuntdrive: %s\n", warning.c_str());
  if (!store) {
    std::fprintf(stderr, "stuntdrive: %s\n", error.c_str());
    return nullptr;
  }

  auto world = sd::open_world(opt.assets_dir, std::move(store), opt.seed);
  if (world->scene_list().empty()) {
    std::fprintf(stderr, "stuntdrive: %s/scenes/scenes.json lists no scenes\n", opt.assets_dir.c_str());
    return nullptr;
  }
  // The first scene in the list opens first; for the game that is the menu.
  world->load_scene(world->scene_list().front());
  return world;
}

std::string scene_fault(const sd::World& world) {
  if (!world.failed_scene().empty()) return "the scene \"" + world.failed_scene() + "\" did not load (its faults are above)";
  return {};
}

void print_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

sd::ScriptHost headless_host(sd::World& world, float dt) {
  sd::ScriptHost host;
  host.frame = [&world, dt] {
    world.step(dt);
    return dt;
  };
  host.print = print_line;
  host.fault = [&world] { return scene_fault(world); };
  return host;
}

}  // namespace app
