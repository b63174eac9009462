/*
 * Opens the window, builds the world and runs frames until the player leaves or a script ends. A
 * script is read and parsed before the window opens, so a bad one fails without showing anything.
 * With a script, the runner asks for frames through the host's callbacks; without one, a plain
 * loop draws them. Both ways end when a scene does not load.
 */
#include "app/windowed.h"

#include <cstdio>

#include "app/render_scale.h"
#include "app/startup.h"
#include "platform/core/world.h"
#include "platform/script/runner.h"
#include "platform/window/game_window.h"

namespace app {

namespace {

constexpr int kMinSide = 64, kMaxSide = 16384;

// A reason other than NoDisplay or Other gets the OpenGL message, so a new Failure value would be
// reported that way until it has its own line.
std::string window_failure(sd::GameWindow::Failure why, const std::string& detail) {
  const std::string hint = "; run with --headless, or set SDL_VIDEODRIVER=offscreen to draw without a display";
  if (why == sd::GameWindow::Failure::NoDisplay) return "no display to open a window on (" + detail + ")" + hint;
  if (why == sd::GameWindow::Failure::Other) return "cannot start SDL (" + detail + ")";
  return "cannot open an OpenGL 3.3 window (" + detail + ")" + hint;
}

}  // namespace

// Returns an empty string on success, else the usage text. The outputs are written only once both
// sides have passed, so a refused size leaves the caller's values alone.
std::string parse_size(const std::string& text, int& width, int& height) {
  const std::string usage = "--size " + text + ": expected WIDTHxHEIGHT, each " + std::to_string(kMinSide) + " to " +
                            std::to_string(kMaxSide) + " pixels";
  const auto x = text.find('x');
  // Needs at least one character on each side of the first x, so "x720" and "1280x" are refused
  // and stol gets no empty text.
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return usage;
  long v[2];
  const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
  for (int i = 0; i < 2; ++i) {
    // Digits only, six at most: signs and spaces are refused, and stol can neither throw nor
    // overflow. In "1x2x3" the second part is "2x3", which fails here.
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
    if (!read_script_file(opt.script, text)) {
      std::fprintf(stderr, "stuntdrive: cannot read the script %s\n", opt.script.c_str());
      return 2;
    }
    if (!sd::parse_script(text, opt.script, script, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
  }

  sd::WindowOptions wo;
  wo.width = flags.width;
  wo.height = flags.height;
  wo.fullscreen = flags.fullscreen;
  wo.fps_cap = flags.fps_cap;
  wo.debug_draw = flags.debug_draw;
  sd::GameWindow::Failure why{};
  std::string detail;
  auto window = sd::GameWindow::open(wo, why, detail);
  if (!window) {
    std::fprintf(stderr, "stuntdrive: %s\n", window_failure(why, detail).c_str());
    return 2;
  }
  // The world goes before the window that draws it.
  auto world_ptr = make_world(opt);
  if (!world_ptr) return 2;
  sd::World& world = *world_ptr;
  // A player's terminal gets the problems; the game's own chatter is for those who ask.
  world.console().set_echo_debug(flags.verbose);
  // Must follow make_world, because the saved scale lives in the world's settings.
  window->set_render_scale(settle_render_scale(world, flags.render_scale));
  window->attach(world);

  // A scene fault is named before a closed window, so the more telling reason wins when both hold.
  auto fault = [&]() -> std::string {
    if (std::string f = scene_fault(world); !f.empty()) return f;
    if (window->closed()) return "the window was closed";
    return {};
  };

  if (opt.script.empty()) {
    while (!window->closed() && !world.quit_requested()) {
      window->frame(world);
      // Tested after the frame because a requested scene loads during a frame, the first one
      // included.
      if (!world.failed_scene().empty()) {
        std::fprintf(stderr, "stuntdrive: %s\n", fault().c_str());
        return 2;
      }
    }
    return 0;
  }

  sd::ScriptHost host;
  // A minimised window runs no frames; a script's frame waits for one. Behind a full-screen ad
  // the game stands still too, but the script's clock goes on, so a wait for the game ends.
  host.frame = [&] {
    // Returns the real seconds of the frame, which move the script's clock on. Once the window is
    // closed it returns 0 instead of waiting for a frame that cannot come, and `fault` gives the
    // reason to stop.
    while (!window->closed()) {
      const float real = window->frame(world);
      if (window->ran_frame() || window->covered_by_ad()) return real;
    }
    return 0.0f;
  };
  host.screenshot = [&](const std::string& file, std::string& err) { return window->screenshot(world, file, err); };
  host.print = print_line;
  host.fault = fault;
  sd::ScriptRunner runner(world, host);
  return static_cast<int>(runner.run(script));
}

}  // namespace app
