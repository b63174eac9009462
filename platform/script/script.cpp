#include "platform/script/script.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <sstream>

namespace sd {

namespace {

const std::set<std::string> kOps = {"==", "!=", "<", "<=", ">", ">=", "~="};

// Whitespace splits words, except inside "..." and [...].
bool split_words(const std::string& line, std::vector<std::string>& out, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      word += line[i++];
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        word += c;
        if (c == '\\' && i < line.size()) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        }
      }
      if (!closed) {
        error = "a text is missing its closing quote";
        return false;
      }
    } else {
      int depth = 0;
      bool in_text = false;
      while (i < line.size()) {
        const char c = line[i];
        if (!in_text && depth == 0 && (c == ' ' || c == '\t' || c == '\r')) break;
        if (c == '"') in_text = !in_text;
        if (!in_text && c == '[') ++depth;
        if (!in_text && c == ']') --depth;
        word += c;
        ++i;
      }
      if (depth != 0) {
        error = "unbalanced [ ] in \"" + word + "\"";
        return false;
      }
    }
    out.push_back(word);
  }
  return true;
}

// A finite number written out in full (no "nan", "inf", nor one beyond the range of a double).
bool read_number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// A whole number in [lo, hi], checked before it is ever converted to an integer type.
bool read_whole(const std::string& s, double lo, double hi) {
  double d = 0;
  return read_number(s, d) && d >= lo && d <= hi && d == std::floor(d);
}

constexpr double kIntMin = std::numeric_limits<int>::min();
constexpr double kIntMax = std::numeric_limits<int>::max();

std::string check(const ScriptCommand& c) {
  const auto n = c.args.size();
  const std::string& v = c.verb;
  auto count = [&](std::size_t lo, std::size_t hi, const char* usage) -> std::string {
    if (n < lo || n > hi) return std::string("usage: ") + usage;
    return {};
  };
  if (v == "call") {
    if (auto e = count(1, 2, "call TYPE.HANDLER [INT]"); !e.empty()) return e;
    if (n == 2 && !read_whole(c.args[1], kIntMin, kIntMax))
      return "call takes a 32-bit integer argument, got \"" + c.args[1] + "\"";
    return {};
  }
  if (v == "get") return count(1, 1, "get EXPR");
  if (v == "set") return count(2, 2, "set EXPR VALUE");
  if (v == "pedal") {
    if (auto e = count(2, 2, "pedal NAME on|off"); !e.empty()) return e;
    if (c.args[1] != "on" && c.args[1] != "off") return "pedal takes on or off, got \"" + c.args[1] + "\"";
    return {};
  }
  if (v == "wait") {
    if (auto e = count(1, 1, "wait SECONDS"); !e.empty()) return e;
    double seconds = 0;
    if (!read_number(c.args[0], seconds) || seconds < 0) return "wait takes seconds, got \"" + c.args[0] + "\"";
    return {};
  }
  if (v == "frames") {
    if (auto e = count(1, 1, "frames N"); !e.empty()) return e;
    if (!read_whole(c.args[0], 0, kIntMax))
      return "frames takes a whole number, got \"" + c.args[0] + "\"";
    return {};
  }
  if (v == "until") {
    if (n != 5 || c.args[3] != "max") return "usage: until EXPR OP VALUE max SECONDS";
    if (!kOps.count(c.args[1])) return "unknown operator \"" + c.args[1] + "\"";
    double seconds = 0;
    if (!read_number(c.args[4], seconds) || seconds < 0) return "max takes seconds, got \"" + c.args[4] + "\"";
    return {};
  }
  if (v == "expect") {
    if (n != 3) return "usage: expect EXPR OP VALUE";
    if (!kOps.count(c.args[1])) return "unknown operator \"" + c.args[1] + "\"";
    return {};
  }
  if (v == "pref") {
    if (n >= 1 && c.args[0] == "set") {
      if (n != 3) return "usage: pref set KEY VALUE";
      if (!read_whole(c.args[2], kIntMin, kIntMax))
        return "pref set takes a 32-bit integer, got \"" + c.args[2] + "\"";
      return {};
    }
    if (n >= 1 && c.args[0] == "del") return n == 2 ? std::string() : std::string("usage: pref del KEY");
    return "usage: pref set KEY VALUE | pref del KEY";
  }
  if (v == "dump") return count(0, 1, "dump [EXPR]");
  if (v == "screenshot") return count(1, 1, "screenshot FILE");
  return "unknown command \"" + v + "\"";
}

}  // namespace

bool parse_script(const std::string& text, const std::string& label, Script& out, std::string& error) {
  out.label = label;
  out.commands.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> words;
    std::string err;
    if (!split_words(line, words, err)) {
      error = label + ":" + std::to_string(number) + ": " + err;
      return false;
    }
    if (words.empty()) continue;
    ScriptCommand c{number, words[0], {words.begin() + 1, words.end()}};
    if (auto e = check(c); !e.empty()) {
      error = label + ":" + std::to_string(number) + ": " + e;
      return false;
    }
    out.commands.push_back(std::move(c));
  }
  return true;
}

}  // namespace sd
