#pragma once
// A run's time as the screens show it: "m:ss.cc".

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace game {

inline std::string lap_time(float seconds) {
  const long cs = std::lround(std::max(0.0f, seconds) * 100);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld.%02ld", cs / 6000, cs / 100 % 60, cs % 100);
  return buf;
}

}  // namespace game
