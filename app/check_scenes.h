#pragma once

#include <string>

namespace app {

// stuntdrive --check-scenes: loads every scene and level under `assets_dir` and prints one
// line per finding on standard output. Returns 0 when there is none, 1 with findings, 2 when
// a file cannot be read.
int run_check_scenes(const std::string& assets_dir);

}  // namespace app
