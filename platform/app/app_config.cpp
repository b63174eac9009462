/*
 * Looks settings up in two layers: a non-empty environment variable wins, then the key in the JSON
 * document that the constructor read. Load faults are stored rather than thrown, and a lookup
 * passes the stored message on when it has to fall back to the file.
 */
#include "platform/app/app_config.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/scene/json_io.h"

namespace sd {

namespace {
const char* env_value(const char* env) {
  if (!env) return nullptr;
  const char* v = std::getenv(env);
  // An empty variable counts as unset, so it cannot blank out a setting from the file.
  return v && *v ? v : nullptr;
}
}  // namespace

ConfigFile::ConfigFile(const std::string& assets_dir, const std::string& name)
    : path_((std::filesystem::path(assets_dir) / "config" / (name + ".json")).string()) {
  if (assets_dir.empty() || !std::filesystem::exists(path_)) return;
  if (!read_json_file(path_, doc_, error_)) {
    doc_ = Value();
  } else if (!doc_.is_object()) {
    error_ = path_ + ": expected an object of settings";
    doc_ = Value();
  }
}

std::string ConfigFile::text(const std::string& key, const char* env, std::string& error) const {
  if (const char* v = env_value(env)) return v;
  const Value* v = doc_.is_object() ? doc_.find(key) : nullptr;
  if (!v) {
    error = error_.empty() ? path_ + ": " + key + ": not set" : error_;
    return {};
  }
  if (!v->is_string() || v->as_string().empty()) {
    error = path_ + ": " + key + ": expected a text, got " + (v->is_string() ? "an empty one" : v->type_name());
    return {};
  }
  return v->as_string();
}

std::optional<double> ConfigFile::number(const std::string& key, const char* env, double min, std::string& error) const {
  const std::string wanted = "expected a number of at least " + to_json(Value(min));
  if (const char* v = env_value(env)) {
    char* end = nullptr;
    const double d = std::strtod(v, &end);
    // strtod stops at the first character it cannot use, so "12abc" leaves end at 'a' and is
    // refused; "nan" and "inf" parse but fail isfinite.
    if (*end != '\0' || !std::isfinite(d) || d < min) {
      error = std::string(env) + ": " + wanted + ", got \"" + v + "\"";
      return std::nullopt;
    }
    return d;
  }
  if (!error_.empty()) {
    error = error_;
    return std::nullopt;
  }
  const Value* v = doc_.is_object() ? doc_.find(key) : nullptr;
  // Unlike in text(), a missing key is no fault here: error stays untouched.
  if (!v) return std::nullopt;
  if (!v->is_number() || !std::isfinite(v->as_number()) || v->as_number() < min) {
    error = path_ + ": " + key + ": " + wanted + ", got " + (v->is_number() ? to_json(*v) : std::string(v->type_name()));
    return std::nullopt;
  }
  return v->as_number();
}

}  // namespace sd
