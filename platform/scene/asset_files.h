#pragma once
// Asset files: ASSETS/library/*.json, each {"KIND": [{"name": "...", ...}, ...], ...}.

#include <string>
#include <vector>

#include "platform/core/asset_library.h"

namespace sd {

// Reads every *.json file in `dir` into `library`, in name order. Faults are appended, one
// line each; a file with faults adds nothing.
void read_asset_files(const std::string& dir, AssetLibrary& library, std::vector<std::string>& errors);

}  // namespace sd
