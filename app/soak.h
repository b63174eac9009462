#pragma once

#include "app/headless.h"

namespace app {

// Plays level 1 over and over in one headless process for `options.soak_seconds` of wall
// time: menu, level, the finish or the oil, back to the menu, through the same handlers and
// pedals a script uses. Prints the resident memory as a JSON line at intervals. Without a
// data folder it plays in a fresh temporary one, so the player's progress is never touched.
// Returns 0, 2 for an unusable set-up, 3 when a cycle did not go as it should.
int run_soak(const Options& options);

}  // namespace app
