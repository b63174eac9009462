#include "platform/core/console.h"

#include <cstdio>

namespace sd {

void Console::log(std::string_view line) {
  lines_.emplace_back(line);
  if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::vector<std::string> Console::take_new() {
  std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
  taken_ = lines_.size();
  return out;
}

}  // namespace sd
