#pragma once
// Settings read at run time: ASSETS/config/NAME.json holds the defaults, and an environment
// variable may override a key. Faults are one line naming the file (or variable) and the key.

#include <optional>
#include <string>

#include "platform/core/value.h"

namespace sd {

class ConfigFile {
 public:
  // A missing file reads as empty; a damaged one as empty with error() set.
  ConfigFile(const std::string& assets_dir, const std::string& name);

  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

  // The variable `env` when it is set and not empty, else the text under `key`. Empty with
  // `error` set when neither gives a text.
  std::string text(const std::string& key, const char* env, std::string& error) const;
  // Likewise a number of at least `min`. Empty (and no error) when neither gives one; empty
  // with `error` set when the one given is not such a number.
  std::optional<double> number(const std::string& key, const char* env, double min, std::string& error) const;

 private:
  std::string path_;
  Value doc_;
  std::string error_;
};

}  // namespace sd
