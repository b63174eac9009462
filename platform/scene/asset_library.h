#pragma once
// Shared named assets (materials, textures, sky materials, sound descriptions), read from the
// asset files under library/ and referred to by name from scenes.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"

namespace sd {

struct Asset {
  std::string kind;  // "material", "texture", "sky", "sound", ...
  std::string name;
  Value::Object props;

  const Value* get(const std::string& key) const;
  void set(const std::string& key, Value value);
};

class AssetLibrary {
 public:
  // Reads every *.json file in `dir`, in name order. Faults are appended, one line each;
  // a file with faults adds nothing.
  void load_dir(const std::string& dir, std::vector<std::string>& errors);
  // Adds or replaces an asset; its address stays valid for the library's life.
  Asset& add(Asset asset);
  const Asset* find(std::string_view kind, std::string_view name) const;
  Asset* find(std::string_view kind, std::string_view name);
  std::size_t size() const { return assets_.size(); }

 private:
  std::deque<Asset> assets_;
};

}  // namespace sd
