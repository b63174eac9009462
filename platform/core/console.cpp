/*
 * Keeps lines in a vector trimmed in batches, with taken_ counting those at the front already
 * handed out.
 */
#include "platform/core/console.h"

#include <cstdio>

namespace sd {

void Console::log(std::string_view line) { add(line, echo_debug_); }

void Console::warn(std::string_view line) { add(line, true); }

void Console::add(std::string_view line, bool echo) {
  if (lines_.size() >= 2 * kWindow) {
    // At 2000 lines this drops 1001 and keeps 999, so the new line makes 1000.
    const std::size_t drop = lines_.size() - (kWindow - 1);
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
    // Shifts with the erased lines; dropped lines not yet taken are lost to take_new().
    taken_ = taken_ > drop ? taken_ - drop : 0;
  }
  lines_.emplace_back(line);
  if (echo_ && echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::vector<std::string> Console::take_new() {
  std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
  taken_ = lines_.size();
  return out;
}

}  // namespace sd
