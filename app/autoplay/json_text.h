#pragma once
// Pieces of the autopilots' one-line JSON reports.

#include <cstdio>
#include <string>

namespace app::autoplay {

// A number with three decimals.
inline std::string fixed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// A JSON string: in quotes, with its quotes and backslashes escaped.
inline std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace app::autoplay
