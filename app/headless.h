#pragma once

#include <cstdint>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::string data_dir;
  std::string assets_dir;
  double dt = 1.0 / 60.0;
  std::uint64_t seed = 0;
  std::string script;  // empty: the built-in demo
  double soak_seconds = 0;  // above 0: cycle through level 1 that long instead of a script
};

// Plays a script with no window. Returns the process exit status: 0 done, 2 unusable
// script or set-up, 3 a failed `until` or `expect`.
int run_headless(const Options& options);

}  // namespace app
