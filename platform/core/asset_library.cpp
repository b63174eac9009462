/*
 * Props and assets are searched front to back, and a write to an existing one replaces it in
 * place, keeping its position.
 */
#include "platform/core/asset_library.h"

#include <utility>

namespace sd {

// The result points into props, so a set() that appends a key can invalidate it.
const Value* Asset::get(const std::string& key) const {
  for (const auto& [k, v] : props)
    if (k == key) return &v;
  return nullptr;
}

void Asset::set(const std::string& key, Value value) {
  ++revision;
  for (auto& [k, v] : props)
    if (k == key) {
      v = std::move(value);
      return;
    }
  props.emplace_back(key, std::move(value));
}

Asset& AssetLibrary::add(Asset asset) {
  if (Asset* existing = find(asset.kind, asset.name)) {
    // Taken before the assignment overwrites it: replacing revision 4 with a fresh asset gives 5,
    // not 0.
    const unsigned revision = existing->revision + 1;
    *existing = std::move(asset);
    existing->revision = revision;
    return *existing;
  }
  assets_.push_back(std::move(asset));
  return assets_.back();
}

const Asset* AssetLibrary::find(std::string_view kind, std::string_view name) const {
  // With an empty kind, the earliest added asset of that name wins.
  for (const auto& a : assets_)
    if ((kind.empty() || a.kind == kind) && a.name == name) return &a;
  return nullptr;
}

Asset* AssetLibrary::find(std::string_view kind, std::string_view name) {
  // Without as_const this would call itself endlessly.
  return const_cast<Asset*>(std::as_const(*this).find(kind, name));
}

}  // namespace sd
