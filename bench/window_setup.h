#pragma once
// What the window benchmarks draw: the real game in a window with no frame cap, drawn with
// SDL's offscreen driver when there is no display.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/menu/mainmanu.h"
#include "platform/core/world.h"
#include "platform/scene/open_world.h"
#include "platform/store/settings_store.h"
#include "platform/window/game_window.h"

namespace benchwindow {

// Null, with the benchmark skipped and told why, when no window opens.
inline std::unique_ptr<sd::GameWindow> open_window(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  sd::WindowOptions o;
  o.fps_cap = 0;
  sd::GameWindow::Failure why{};
  std::string detail;
  auto w = sd::GameWindow::open(o, why, detail);
  if (!w) state.SkipWithError(("no window: " + detail).c_str());
  return w;
}

inline std::unique_ptr<sd::World> real_world() {
  return sd::open_world(SD_ASSETS_DIR, sd::SettingsStore::in_memory(), 0, false);
}

// Level 1 in the chase view with the HUD, as when the intro has handed over. The menu's choice
// of car, mode and level goes back to none when the view goes. No world when no window opened.
struct Level1View {
  explicit Level1View(benchmark::State& state) : window(open_window(state)) {
    if (!window) return;
    world = real_world();
    game::mainmanu::forcar = 1;
    game::mainmanu::formod = 1;
    game::mainmanu::levelno = 1;
    world->load_scene("gameplay");
    window->attach(*world);
    for (int i = 0; i < 30; ++i) window->frame(*world);
    if (sd::GameObject* cam = world->find("mode1/start_cam")) cam->set_active(false);
  }
  ~Level1View() {
    if (world) game::mainmanu::levelno = game::mainmanu::formod = game::mainmanu::forcar = 0;
  }
  Level1View(const Level1View&) = delete;
  Level1View& operator=(const Level1View&) = delete;

  std::unique_ptr<sd::GameWindow> window;
  std::unique_ptr<sd::World> world;
};

}  // namespace benchwindow
