#pragma once
// Expressions of the command language: what `get`, `set`, `until`, `expect` and `dump` name.
//   TYPE.FIELD[I].PROP...   tag:TAG[I].PROP...   scene frame time time_scale volume sky
//   console   prefs.KEY   ads.KEY...

#include <functional>
#include <string>

#include "platform/core/value.h"

namespace sd {

class World;
class GameObject;
class Component;
struct Asset;

struct Target {
  enum class Kind { Value, Object, Component, Asset };
  Kind kind = Kind::Value;
  Value value;
  GameObject* object = nullptr;
  Component* component = nullptr;
  Asset* asset = nullptr;
  std::function<std::string(const Value&)> assign;  // empty when read-only

  // An object or component reads as its path, an asset as its name.
  Value as_value() const;
};

// Empty on success, else what could not be found.
std::string evaluate(World& world, const std::string& expr, Target& out);
// A literal (number, true/false, "text", [array]) or an expression read now.
std::string read_value(World& world, const std::string& word, Value& out);
// True when `a OP b` holds; `why` is set when the two cannot be compared that way.
bool compare(const Value& a, const std::string& op, const Value& b, std::string& why);
// The first word of an expression names something the language knows.
bool known_root(const std::string& expr);

Value describe_object(World& world, GameObject& object);
Value describe_component(const Component& component);
// The whole state `dump` prints; takes the console lines since the last dump.
Value describe_world(World& world);

}  // namespace sd
