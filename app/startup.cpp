#include "app/startup.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/core/world.h"
#include "platform/store/settings_store.h"

namespace app {

bool read_script_file(const std::string& name, std::string& text) {
  std::ostringstream ss;
  if (name == "-") {
    ss << std::cin.rdbuf();
  } else {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    ss << in.rdbuf();
  }
  text = ss.str();
  return true;
}

std::unique_ptr<sd::World> make_world(const Options& opt) {
  std::string error;
  const std::string store_path = sd::settings_store_path(opt.data_dir, &error);
  if (store_path.empty()) {
    std::fprintf(stderr, "stuntdrive: %s\n", error.c_str());
    return nullptr;
  }
  std::string warning;
  auto store = sd::SettingsStore::open(store_path, &warning, &error);
  if (!warning.empty()) std::fprintf(stderr, "stuntdrive: %s\n", warning.c_str());
  if (!store) {
    std::fprintf(stderr, "stuntdrive: %s\n", error.c_str());
    return nullptr;
  }

  sd::WorldOptions wo;
  wo.assets_dir = opt.assets_dir;
  wo.store = std::move(store);
  wo.seed = opt.seed;
  auto world = std::make_unique<sd::World>(std::move(wo));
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

}  // namespace app
