#pragma once
// `--autoplay MODE ARG`: the game plays itself headless and prints one JSON line of what
// happened. Modes sit in one table (autoplay.cpp): `level N` and `race MAP`.

#include <string>
#include <vector>

#include "app/headless.h"

namespace app {

struct AutoplayOptions {
  std::vector<std::string> what;  // MODE ARG, e.g. {"race", "desert"}
  int car = 1;
  float throttle = 1;
  bool crash = false;  // level mode: drive into a failure zone
  int through = 0;     // level mode: go on through the next button to this level, then once more
};

// Empty when `what` names a known mode with a usable argument; else the one-line reason.
std::string check_autoplay(const AutoplayOptions& autoplay);

// Exit status: 0 done, 2 unusable set-up (a locked car, missing scene pieces), 3 not done
// within the mode's limit.
int run_autoplay(const Options& options, const AutoplayOptions& autoplay);

}  // namespace app
