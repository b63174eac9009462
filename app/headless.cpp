#include "app/headless.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/core/world.h"
#include "platform/script/runner.h"
#include "platform/store/settings_store.h"

namespace app {

namespace {

// Until the window exists, a plain start plays this and prints what it saw.
constexpr const char* kDemoScript =
    "# a short look at the menu\n"
    "frames 3\n"
    "dump\n";

bool read_script(const std::string& name, std::string& text, std::string& label) {
  if (name.empty()) {
    text = kDemoScript;
    label = "demo";
    return true;
  }
  label = name;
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

}  // namespace

int run_headless(const Options& opt) {
  std::string text, label;
  if (!read_script(opt.script, text, label)) {
    std::fprintf(stderr, "stuntdrive: cannot read the script %s\n", opt.script.c_str());
    return 2;
  }
  sd::Script script;
  std::string error;
  if (!sd::parse_script(text, label, script, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }

  const std::string store_path = sd::settings_store_path(opt.data_dir, &error);
  if (store_path.empty()) {
    std::fprintf(stderr, "stuntdrive: %s\n", error.c_str());
    return 2;
  }
  std::string warning;
  auto store = sd::SettingsStore::open(store_path, &warning, &error);
  if (!warning.empty()) std::fprintf(stderr, "stuntdrive: %s\n", warning.c_str());
  if (!store) {
    std::fprintf(stderr, "stuntdrive: %s\n", error.c_str());
    return 2;
  }

  sd::WorldOptions wo;
  wo.assets_dir = opt.assets_dir;
  wo.store = std::move(store);
  wo.seed = opt.seed;
  sd::World world(std::move(wo));
  if (world.scene_list().empty()) {
    std::fprintf(stderr, "stuntdrive: %s/scenes/scenes.json lists no scenes\n", opt.assets_dir.c_str());
    return 2;
  }
  // The first scene in the list opens first; for the game that is the menu.
  const std::string first = world.scene_list().front();
  world.load_scene(first);

  const float dt = static_cast<float>(opt.dt);
  sd::ScriptHost host;
  host.frame = [&] {
    world.step(dt);
    return dt;
  };
  host.print = [](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
  host.fault = [&]() -> std::string {
    if (!world.failed_scene().empty()) return "the scene \"" + world.failed_scene() + "\" did not load (its faults are above)";
    return {};
  };
  sd::ScriptRunner runner(world, host);
  const auto status = runner.run(script);
  return static_cast<int>(status);
}

}  // namespace app
