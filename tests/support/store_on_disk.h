#pragma once
// A settings store file opened for a test, already holding the values the test starts from, and
// the console lines a test looks for after some point.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/settings_store.h"

namespace sdtest {

// None, and the test failed with the store's own words, when the file cannot be opened or written.
inline std::unique_ptr<sd::SettingsStore> store_holding(const std::string& path,
                                                        const std::map<std::string, int>& values = {}) {
  std::string warning, error;
  auto store = sd::SettingsStore::open(path, &warning, &error);
  if (!store) {
    ADD_FAILURE() << path << ": " << error;
    return nullptr;
  }
  for (const auto& [key, value] : values)
    if (!store->set_int(key, value)) {
      ADD_FAILURE() << path << ": " << key << ": " << store->last_error();
      return nullptr;
    }
  return store;
}

// The lines from index `from` on that contain `text`.
inline std::vector<std::string> lines_with(const std::vector<std::string>& lines, std::size_t from,
                                           const std::string& text) {
  std::vector<std::string> found;
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) found.push_back(lines[i]);
  return found;
}

}  // namespace sdtest
