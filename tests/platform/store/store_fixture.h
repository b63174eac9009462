#pragma once
// A folder of its own for a store test, raw bytes in and out, and a plain sqlite connection to
// change a store file as another program (or damage) could.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/store/settings_store.h"
#include "tests/support/temp_folder.h"

namespace storetest {

namespace fs = std::filesystem;

class Folder : public sdtest::TempFolder {
 public:
  Folder() : TempFolder("sd-store") {}
  std::string file(const std::string& name) const { return path(name); }
};

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline bool one_line(const std::string& s) { return !s.empty() && s.find('\n') == std::string::npos; }

// A store opened with neither error nor warning.
inline std::unique_ptr<sd::SettingsStore> open_clean(const std::string& path) {
  std::string warning, error;
  auto store = sd::SettingsStore::open(path, &warning, &error);
  EXPECT_TRUE(store) << error;
  EXPECT_EQ(warning, "");
  return store;
}

// A closed store file holding `values`, everything in the main file.
inline void make_store(const std::string& path, const std::map<std::string, int>& values) {
  std::string warning, error;
  auto store = sd::SettingsStore::open(path, &warning, &error);
  ASSERT_TRUE(store) << error;
  for (const auto& [key, value] : values) ASSERT_TRUE(store->set_int(key, value)) << store->last_error();
}

// Runs `sql` through a connection of its own; fails the test when sqlite does.
inline void run_sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  const std::string text = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << text;
}

// The byte offset of the first page of the key index (a b-tree index leaf) in a small store.
inline std::size_t index_page(const std::string& bytes) {
  for (std::size_t page = 4096; page + 4096 <= bytes.size(); page += 4096)
    if (bytes[page] == '\x0a') return page;
  return std::string::npos;
}

// Collects what a store warns about.
struct Warnings {
  std::vector<std::string> lines;
  void attach(sd::SettingsStore& store) {
    store.set_warning_sink([this](const std::string& line) { lines.push_back(line); });
  }
};

}  // namespace storetest
