#pragma once

#include <optional>
#include <string>

#include "app/headless.h"

namespace app {

struct WindowFlags {
  bool fullscreen = false;
  int width = 1280, height = 720;
  int fps_cap = 60;  // 0: none
  bool verbose = false;  // the game's debug console lines on standard error too
  bool debug_draw = false;  // the debug overlay: layout aids' lines and markers
  std::optional<double> render_scale;  // given on the command line: saved, else the saved one
};

// Reads "WIDTHxHEIGHT"; empty on success, else what is wrong with it.
std::string parse_size(const std::string& text, int& width, int& height);

// Opens the window and plays in it; with a script, runs it there at real pace. Returns the
// exit status: 0 done, 2 no display or an unusable script or set-up, 3 a failed check.
int run_windowed(const Options& options, const WindowFlags& flags);

}  // namespace app
