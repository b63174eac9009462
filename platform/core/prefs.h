#pragma once
// Saved integers by key, as the world's components see them: the player's progress. The
// settings store (platform/store) keeps them on disk.

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace sd {

class Prefs {
 public:
  virtual ~Prefs() = default;

  // 0 when the key is absent.
  virtual int get_int(std::string_view key) const = 0;
  virtual bool has_key(std::string_view key) const = 0;
  virtual std::map<std::string, int> all() const = 0;

  // A write that returns false leaves what was saved before as it was; last_error() says why.
  virtual bool set_int(std::string_view key, int value) = 0;
  // True when the key is gone, also when it was never there.
  virtual bool remove(std::string_view key) = 0;
  // Adds `amount` to the value (absent: 0), held at the 32-bit range.
  virtual bool add_int(std::string_view key, int amount) = 0;
  // Raises the value to `value` when it is smaller (absent: saves `value`).
  virtual bool raise_int(std::string_view key, int value) = 0;
  // Adds each amount to its key: all are saved or none.
  virtual bool add_all_or_none(std::initializer_list<std::pair<std::string_view, int>> amounts) = 0;
  // The last failure of a write, one line; empty when the last write succeeded.
  virtual const std::string& last_error() const = 0;

  // Where warnings found while the values are used go, one line each.
  virtual void set_warning_sink(std::function<void(const std::string&)> sink) = 0;
};

}  // namespace sd
