#pragma once
// Integers by key that outlive the process: the player's saved progress. One thread at a
// time per store.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace sd {

class SettingsStore {
 public:
  // Opens (or creates) the store file at `path`. A damaged file is moved aside (never
  // overwritten) and a fresh store is started; `warning` then holds one line naming both
  // paths. An unusable folder or file, or one locked by another process for over a second,
  // gives an empty pointer and `error` one line. Missing folders are created.
  static std::unique_ptr<SettingsStore> open(const std::string& path, std::string* warning, std::string* error);
  // A store that lives in memory only (tests, or when no saving is wanted).
  static std::unique_ptr<SettingsStore> in_memory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // 0 when the key is absent.
  int get_int(std::string_view key) const;
  // Durable when it returns true: one transaction, synchronous=FULL.
  bool set_int(std::string_view key, int value);
  bool has_key(std::string_view key) const;
  // True when the key is durably gone, also when it was never there.
  bool remove(std::string_view key);
  std::map<std::string, int> all() const;
  // Empty for an in-memory store.
  const std::string& path() const;
  // The last failure of a write, one line; empty when the last write succeeded.
  const std::string& last_error() const;

 private:
  struct Impl;
  explicit SettingsStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The file the store lives in: --data-dir DIR, else $XDG_DATA_HOME/stuntdrive, else
// ~/.local/share/stuntdrive; the folder is created when missing. Empty with `error` set
// when no usable folder can be had.
std::string settings_store_path(const std::string& data_dir_flag, std::string* error);

}  // namespace sd
