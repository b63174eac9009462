#pragma once
// Integers by key that outlive the process: the player's saved progress. One thread at a
// time per store, one store per file: a second open of the same file, from this process or
// another, is refused while the first lives.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/prefs.h"

namespace sd {

class SettingsStore final : public Prefs {
 public:
  // Opens (or creates) the store file at `path`. A damaged file is moved aside (never
  // overwritten) and a fresh store holding every row that could still be read is started;
  // `warning` then holds one line naming both paths. An unusable folder or file, one that
  // another store holds, or one locked by another process for over a second, gives an empty
  // pointer and `error` one line. Missing folders are created.
  static std::unique_ptr<SettingsStore> open(const std::string& path, std::string* warning, std::string* error);
  // A store that lives in memory only (tests, or when no saving is wanted).
  static std::unique_ptr<SettingsStore> in_memory();

  ~SettingsStore() override;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // 0 when the key is absent. A stored value that is not a 32-bit integer reads as absent.
  int get_int(std::string_view key) const override;
  bool has_key(std::string_view key) const override;
  std::map<std::string, int> all() const override;

  // Every write is durable when it returns true: one transaction, synchronous=FULL. When it
  // returns false, last_error() says why and what was saved before stays as it was.
  bool set_int(std::string_view key, int value) override;
  // True when the key is durably gone, also when it was never there.
  bool remove(std::string_view key) override;
  // Adds `amount` to the stored value (absent: 0) in one statement, held at the 32-bit range.
  // A failed add is kept and saved again with the next write (and when the store closes).
  bool add_int(std::string_view key, int amount) override;
  // Raises the stored value to `value` when it is smaller (absent: saves `value`). Kept and
  // saved again like add_int when it fails.
  bool raise_int(std::string_view key, int value) override;
  // Adds each amount to its key in one transaction: all are saved or none. A failure is not
  // kept: an exchange the player was told failed must not happen later.
  bool add_all_or_none(std::initializer_list<std::pair<std::string_view, int>> amounts) override;

  // Warnings found while the store is used (a key whose value is unusable, damage found and
  // the file moved aside), one line each. Those found before a sink is set are passed on to it.
  void set_warning_sink(std::function<void(const std::string&)> sink) override;

  // Empty for an in-memory store.
  const std::string& path() const;
  // The last failure of a write, one line; empty when the last write succeeded.
  const std::string& last_error() const override;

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
