#pragma once
// Shared named assets (materials, textures, sky materials, sound descriptions), referred to
// by name from scenes. read_asset_files (platform/scene) fills a library from asset files.

#include <deque>
#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace sd {

struct Asset {
  std::string kind;  // "material", "texture", "sky", "sound", ...
  std::string name;
  Value::Object props;
  // Counts the changes made through set() or by replacing it, so that a reader may keep what
  // it worked out from the props until they change.
  unsigned revision = 0;

  const Value* get(const std::string& key) const;
  void set(const std::string& key, Value value);
};

class AssetLibrary {
 public:
  // Adds or replaces an asset; its address stays valid for the library's life.
  Asset& add(Asset asset);
  const Asset* find(std::string_view kind, std::string_view name) const;
  Asset* find(std::string_view kind, std::string_view name);
  std::size_t size() const { return assets_.size(); }

 private:
  std::deque<Asset> assets_;
};

}  // namespace sd
