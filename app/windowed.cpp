#include "app/windowed.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/core/world.h"
#include "platform/script/runner.h"
#include "platform/store/settings_store.h"
#include "platform/window/game_window.h"

namespace app {

namespace {

constexpr int kMinSide = 64, kMaxSide = 16384;

bool read_script(const std::string& name, std::string& text) {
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

std::string window_failure(sd::GameWindow::Failure why, const std::string& detail) {
  const std::string hint = "; run with --headless, or set SDL_VIDEODRIVER=offscreen to draw without a display";
  if (why == sd::GameWindow::Failure::NoDisplay) return "no display to open a window on (" + detail + ")" + hint;
  return "cannot open an OpenGL 3.3 window (" + detail + ")" + hint;
}

}  // namespace

std::string parse_size(const std::string& text, int& width, int& height) {
  const std::string usage = "--size " + text + ": expected WIDTHxHEIGHT, each " + std::to_string(kMinSide) + " to " +
                            std::to_string(kMaxSide) + " pixels";
  const auto x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return usage;
  long v[2];
  const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
  for (int i = 0; i < 2; ++i) {
    if (parts[i].find_first_not_of("0123456789") != std::string::npos || parts[i].size() > 6) return usage;
    v[i] = std::stol(parts[i]);
    if (v[i] < kMinSide || v[i] > kMaxSide) return usage;
  }
  width = static_cast<int>(v[0]);
  height = static_cast<int>(v[1]);
  return {};
}

int run_windowed(const Options& opt, const WindowFlags& flags) {
  sd::Script script;
  std::string error;
  if (!opt.script.empty()) {
    std::string text;
    if (!read_script(opt.script, text)) {
      std::fprintf(stderr, "stuntdrive: cannot read the script %s\n", opt.script.c_str());
      return 2;
    }
    if (!sd::parse_script(text, opt.script, script, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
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

  sd::WindowOptions wo;
  wo.width = flags.width;
  wo.height = flags.height;
  wo.fullscreen = flags.fullscreen;
  wo.fps_cap = flags.fps_cap;
  sd::GameWindow::Failure why{};
  std::string detail;
  auto window = sd::GameWindow::open(wo, why, detail);
  if (!window) {
    std::fprintf(stderr, "stuntdrive: %s\n", window_failure(why, detail).c_str());
    return 2;
  }

  sd::WorldOptions world_options;
  world_options.assets_dir = opt.assets_dir;
  world_options.store = std::move(store);
  world_options.seed = opt.seed;
  sd::World world(std::move(world_options));
  if (world.scene_list().empty()) {
    std::fprintf(stderr, "stuntdrive: %s/scenes/scenes.json lists no scenes\n", opt.assets_dir.c_str());
    return 2;
  }
  const std::string first = world.scene_list().front();
  world.load_scene(first);
  window->attach(world);

  auto fault = [&]() -> std::string {
    if (world.active_scene_name().empty()) return "the scene \"" + first + "\" did not load";
    if (window->closed()) return "the window was closed";
    return {};
  };

  if (opt.script.empty()) {
    while (!window->closed() && !world.quit_requested()) {
      window->frame(world);
      if (world.active_scene_name().empty()) {
        std::fprintf(stderr, "stuntdrive: %s\n", fault().c_str());
        return 2;
      }
    }
    return 0;
  }

  sd::ScriptHost host;
  // A minimised window runs no frames; a script's frame waits for one.
  host.frame = [&] {
    while (!window->closed()) {
      const float real = window->frame(world);
      if (window->ran_frame()) return real;
    }
    return 0.0f;
  };
  host.screenshot = [&](const std::string& file, std::string& err) { return window->screenshot(world, file, err); };
  host.print = [](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
  host.fault = fault;
  sd::ScriptRunner runner(world, host);
  return static_cast<int>(runner.run(script));
}

}  // namespace app
