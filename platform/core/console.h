#pragma once
// The debug console: the game's only log output. Lines go to standard error and are kept
// so that scripts and tests can read them. A line is either the game's own debug output or
// a problem the engine reports (a faulty asset, a link that cannot open, no sound device);
// a player's window can leave the first kind off standard error, never the second.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sd {

class Console {
 public:
  // A long session keeps the newest kWindow lines at least, and never twice as many.
  static constexpr std::size_t kWindow = 1000;

  // A line of the game's own debug output.
  void log(std::string_view line);
  // A problem the user may want to act on.
  void warn(std::string_view line);
  const std::vector<std::string>& lines() const { return lines_; }
  // Lines since the last call.
  std::vector<std::string> take_new();
  // Whether lines reach standard error at all, and whether debug output does too.
  void set_echo(bool echo) { echo_ = echo; }
  void set_echo_debug(bool echo) { echo_debug_ = echo; }

 private:
  void add(std::string_view line, bool echo);

  std::vector<std::string> lines_;
  std::size_t taken_ = 0;
  bool echo_ = true;
  bool echo_debug_ = true;
};

}  // namespace sd
