/*
 * Turns floats into doubles by way of their shortest decimal text, and answers lookups on the held
 * variant.
 */
#include "platform/core/value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sd {

Value::Value(float f) {
  if (!std::isfinite(f)) {
    v = static_cast<double>(f);
    return;
  }
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, f);
  *res.ptr = '\0';
  v = std::strtod(buf, nullptr);
}

const Value* Value::find(const std::string& key) const {
  if (!is_object()) return nullptr;
  // With duplicate keys the first one wins.
  for (const auto& [k, val] : as_object())
    if (k == key) return &val;
  return nullptr;
}

const char* Value::type_name() const {
  // The cases follow the order of the variant's alternatives and must change with it.
  switch (v.index()) {
    case 0: return "null";
    case 1: return "boolean";
    case 2: return "number";
    case 3: return "text";
    case 4: return "array";
    default: return "object";
  }
}

}  // namespace sd
