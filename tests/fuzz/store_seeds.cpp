// Writes the store files the game writes (an empty one, one with progress) into the folder
// given, as the store fuzz target's seeds.

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/settings_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  const std::vector<std::pair<std::string, std::vector<std::pair<const char*, int>>>> seeds = {
      {"empty", {}},
      {"progress", {{"coins", 1234}, {"levels", 8}, {"cars", 3}, {"RemoveAds", 0}, {"sound", 1}}},
  };
  for (const auto& [name, keys] : seeds) {
    const fs::path work = fs::path(argv[1]) / ("." + name);
    fs::remove_all(work);
    std::string warning, error;
    {
      auto store = sd::SettingsStore::open((work / "settings.db").string(), &warning, &error);
      if (!store) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
      for (const auto& [key, value] : keys) store->set_int(key, value);
    }
    fs::rename(work / "settings.db", fs::path(argv[1]) / ("seed-" + name + ".db"));
    fs::remove_all(work);
  }
  return 0;
}
