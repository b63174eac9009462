#pragma once
// A small dynamic value: what scene files, scripts and the state dump carry.

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sd {

struct Value {
  using Array = std::vector<Value>;
  using Object = std::vector<std::pair<std::string, Value>>;  // keeps its order
  std::variant<std::monostate, bool, double, std::string, Array, Object> v;

  Value() = default;
  Value(bool b) : v(b) {}
  Value(int i) : v(static_cast<double>(i)) {}
  // The shortest decimal that reads back as the same float: 0.1f prints as 0.1.
  Value(float f);
  Value(double d) : v(d) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(Array a) : v(std::move(a)) {}
  Value(Object o) : v(std::move(o)) {}

  bool is_null() const { return std::holds_alternative<std::monostate>(v); }
  bool is_bool() const { return std::holds_alternative<bool>(v); }
  bool is_number() const { return std::holds_alternative<double>(v); }
  bool is_string() const { return std::holds_alternative<std::string>(v); }
  bool is_array() const { return std::holds_alternative<Array>(v); }
  bool is_object() const { return std::holds_alternative<Object>(v); }

  bool as_bool() const { return std::get<bool>(v); }
  double as_number() const { return std::get<double>(v); }
  const std::string& as_string() const { return std::get<std::string>(v); }
  const Array& as_array() const { return std::get<Array>(v); }
  Array& as_array() { return std::get<Array>(v); }
  const Object& as_object() const { return std::get<Object>(v); }
  Object& as_object() { return std::get<Object>(v); }

  // Member of an object value, or nullptr.
  const Value* find(const std::string& key) const;
  // One word for messages: "null", "boolean", "number", "text", "array", "object".
  const char* type_name() const;
  bool operator==(const Value&) const = default;
};

}  // namespace sd
