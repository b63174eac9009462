/*
 * Loads a folder of JSON asset lists into the library. Each file is parsed and checked in full,
 * its assets are held aside, and they go into the library only if the whole file was right. Faults
 * are collected as text and the next file is still read.
 */
#include "platform/scene/asset_files.h"

#include <algorithm>
#include <filesystem>

#include "platform/scene/json_io.h"

namespace sd {

void read_asset_files(const std::string& dir, AssetLibrary& library, std::vector<std::string>& errors) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // With an error code the iterator starts out empty instead of throwing, so a missing folder
  // shows up here.
  if (ec) {
    errors.push_back(dir + ": cannot read the folder: " + ec.message());
    return;
  }
  // Directory order is unspecified. Since add() replaces an asset of the same kind and name,
  // sorting makes the later file name win every time.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::string err;
    Value doc;
    if (!read_json_file(file.string(), doc, err)) {
      errors.push_back(err);
      continue;
    }
    // { "material": [ {"name": "road", ...}, ... ], "sky": [ ... ] }
    std::vector<Asset> found;
    // A fault clears this but the loops go on, so one run reports all the faults in the file.
    bool ok = true;
    if (!doc.is_object()) {
      errors.push_back(file.string() + ": expected an object of asset lists");
      continue;
    }
    for (const auto& [kind, list] : doc.as_object()) {
      if (!list.is_array()) {
        errors.push_back(file.string() + ": " + kind + ": expected an array of assets");
        ok = false;
        continue;
      }
      for (std::size_t i = 0; i < list.as_array().size(); ++i) {
        const Value& item = list.as_array()[i];
        const Value* name = item.find("name");
        if (!item.is_object() || !name || !name->is_string()) {
          errors.push_back(file.string() + ": " + kind + "[" + std::to_string(i) + "]: needs a \"name\" text");
          ok = false;
          continue;
        }
        Asset a{kind, name->as_string(), {}};
        for (const auto& [k, v] : item.as_object())
          if (k != "name") a.props.emplace_back(k, v);
        found.push_back(std::move(a));
      }
    }
    if (ok)
      for (auto& a : found) library.add(std::move(a));
  }
}

}  // namespace sd
