#pragma once
// The debug console: the game's only log output. Lines go to standard error and are kept
// so that scripts and tests can read them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sd {

class Console {
 public:
  void log(std::string_view line);
  const std::vector<std::string>& lines() const { return lines_; }
  // Lines since the last call.
  std::vector<std::string> take_new();
  void set_echo(bool echo) { echo_ = echo; }

 private:
  std::vector<std::string> lines_;
  std::size_t taken_ = 0;
  bool echo_ = true;
};

}  // namespace sd
