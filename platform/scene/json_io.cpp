#include "platform/scene/json_io.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace sd {

namespace {

using Json = nlohmann::ordered_json;

// Builds Values straight from the parser's events: no intermediate tree, no recursion, and
// a depth limit so that a hostile file cannot exhaust the stack of whoever walks the result.
class ValueBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  Value root;
  bool too_deep = false;
  std::size_t error_byte = 0;
  std::string error;  // the parser's complaint, when it had one

  bool null() { return put(Value()); }
  bool boolean(bool b) { return put(Value(b)); }
  bool number_integer(number_integer_t n) { return put(Value(static_cast<double>(n))); }
  bool number_unsigned(number_unsigned_t n) { return put(Value(static_cast<double>(n))); }
  bool number_float(number_float_t d, const string_t&) { return put(Value(static_cast<double>(d))); }
  bool string(string_t& s) { return put(Value(std::move(s))); }
  bool binary(binary_t&) { return put(Value()); }
  bool start_object(std::size_t) { return open(Value(Value::Object{})); }
  bool start_array(std::size_t) { return open(Value(Value::Array{})); }
  bool key(string_t& k) {
    keys_.back() = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t byte, const std::string& token, const nlohmann::detail::exception& e) {
    error_byte = byte;
    if (e.id == 406) {  // a number beyond the range of a double; point at its first digit
      error = "the number " + token + " is out of range";
      if (byte >= token.size()) error_byte = byte - token.size() + 1;
    } else {
      // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." -> the tail
      error = e.what();
      if (auto p = error.find(": "); p != std::string::npos) error = error.substr(p + 2);
      error = "malformed JSON: " + error;
    }
    return false;
  }

 private:
  bool open(Value container) {
    if (open_.size() >= kMaxJsonDepth) {
      too_deep = true;
      return false;
    }
    open_.push_back(std::move(container));
    keys_.emplace_back();
    places_.emplace_back();
    return true;
  }
  bool close() {
    Value done = std::move(open_.back());
    open_.pop_back();
    keys_.pop_back();
    places_.pop_back();
    return put(std::move(done));
  }
  bool put(Value v) {
    if (open_.empty()) {
      root = std::move(v);
      return true;
    }
    Value& top = open_.back();
    if (top.is_array()) {
      top.as_array().push_back(std::move(v));
      return true;
    }
    // A repeated key keeps its first place and takes the last value.
    auto& members = top.as_object();
    const auto [at, fresh] = places_.back().try_emplace(keys_.back(), members.size());
    if (fresh)
      members.emplace_back(std::move(keys_.back()), std::move(v));
    else
      members[at->second].second = std::move(v);
    return true;
  }

  // One entry for each array and object not yet closed, outermost first.
  std::vector<Value> open_;
  std::vector<std::string> keys_;                                   // the key being read
  std::vector<std::unordered_map<std::string, std::size_t>> places_;  // where each key is
};

// Where the value that nests one level too deep opens.
std::size_t byte_past_depth(const std::string& text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_text = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_text) {
      if (c == '\\') ++i;
      else if (c == '"') in_text = false;
    } else if (c == '"') {
      in_text = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i + 1;
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    }
  }
  return text.size();
}

Json to_json_value(const Value& v) {
  switch (v.v.index()) {
    case 1: return v.as_bool();
    case 2: {
      const double d = v.as_number();
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return static_cast<long long>(d);
      if (!std::isfinite(d)) return nullptr;
      return d;
    }
    case 3: return v.as_string();
    case 4: {
      Json a = Json::array();
      for (const auto& e : v.as_array()) a.push_back(to_json_value(e));
      return a;
    }
    case 5: {
      Json o = Json::object();
      for (const auto& [k, e] : v.as_object()) o[k] = to_json_value(e);
      return o;
    }
    default: return nullptr;
  }
}

// nlohmann reports a byte offset; people want a line and a column.
std::string position_of(const std::string& text, std::size_t byte) {
  if (byte > text.size()) byte = text.size();
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i + 1 < byte; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return std::to_string(line) + ":" + std::to_string(col);
}

}  // namespace

bool parse_json(const std::string& text, const std::string& label, Value& out, std::string& error) {
  ValueBuilder b;
  bool ok = false;
  try {
    ok = Json::sax_parse(text, &b);
  } catch (const Json::exception& e) {  // the parser reports through parse_error; this is a last guard
    error = label + ": malformed JSON: " + e.what();
    return false;
  }
  if (ok) {
    out = std::move(b.root);
    return true;
  }
  if (b.too_deep) {
    error = label + ":" + position_of(text, byte_past_depth(text, kMaxJsonDepth)) + ": values nest deeper than " +
            std::to_string(kMaxJsonDepth) + " levels";
  } else {
    error = label + ":" + position_of(text, b.error_byte) + ": " + b.error;
  }
  return false;
}

bool read_text_file(const std::string& path, std::string& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the file";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  out = std::move(ss).str();
  return true;
}

bool read_json_file(const std::string& path, Value& out, std::string& error) {
  std::string text;
  return read_text_file(path, text, error) && parse_json(text, path, out, error);
}

std::string to_json(const Value& v) { return to_json_value(v).dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace sd
