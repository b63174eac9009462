#include "platform/scene/json_io.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace sd {

namespace {

using Json = nlohmann::ordered_json;

Value from_json(const Json& j) {
  switch (j.type()) {
    case Json::value_t::boolean: return Value(j.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return Value(j.get<double>());
    case Json::value_t::string: return Value(j.get<std::string>());
    case Json::value_t::array: {
      Value::Array a;
      a.reserve(j.size());
      for (const auto& e : j) a.push_back(from_json(e));
      return Value(std::move(a));
    }
    case Json::value_t::object: {
      Value::Object o;
      o.reserve(j.size());
      for (auto it = j.begin(); it != j.end(); ++it) o.emplace_back(it.key(), from_json(it.value()));
      return Value(std::move(o));
    }
    default: return Value();
  }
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
  try {
    out = from_json(Json::parse(text));
    return true;
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." -> the tail
    if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
    error = label + ":" + position_of(text, e.byte) + ": malformed JSON: " + what;
    return false;
  }
}

bool read_json_file(const std::string& path, Value& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the file";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return parse_json(ss.str(), path, out, error);
}

std::string to_json(const Value& v) { return to_json_value(v).dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace sd
