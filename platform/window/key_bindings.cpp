/*
 * Turns the "map" array of an input asset into bindings, judging each entry by itself so that a
 * faulty one adds a line to the errors while the rest still load. Key and pad names are lowered
 * here because the router compares them exactly with the lower-case names in its events. Targets
 * keep their case.
 */
#include "platform/window/key_bindings.h"

#include <algorithm>
#include <cctype>

#include "platform/core/asset_library.h"

namespace sd::window {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 become where char is signed.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Keys and pads are separate lists, so "a" can steer left on the keyboard and give gas on the pad.
std::vector<Binding> default_bindings() {
  using A = Binding::Action;
  return {
      {{"up", "w"}, {"righttrigger", "a"}, A::Pedal, {"gas"}},
      {{"down", "s"}, {"lefttrigger", "b"}, A::Pedal, {"brake"}},
      {{"left", "a"}, {"leftx-", "dpleft"}, A::Pedal, {"left"}},
      {{"right", "d"}, {"leftx+", "dpright"}, A::Pedal, {"right"}},
      {{"space"}, {"x"}, A::Pedal, {"handbrake"}},
  };
}

namespace {

// A missing value counts as success and adds nothing. On failure, texts read before the bad
// element stay in out, so callers must discard it.
bool texts(const Value* v, std::vector<std::string>& out) {
  if (!v) return true;
  if (v->is_string()) {
    out.push_back(lower(v->as_string()));
    return true;
  }
  if (!v->is_array()) return false;
  for (const Value& e : v->as_array()) {
    if (!e.is_string()) return false;
    out.push_back(lower(e.as_string()));
  }
  return true;
}

}  // namespace

std::vector<Binding> read_bindings(const Asset& asset, std::vector<std::string>& errors) {
  std::vector<Binding> out;
  const Value* map = asset.get("map");
  const std::string where = "input asset \"" + asset.name + "\": ";
  if (!map || !map->is_array()) {
    errors.push_back(where + "expected \"map\": an array of bindings");
    return out;
  }
  static const std::pair<const char*, Binding::Action> kActions[] = {
      {"pedal", Binding::Action::Pedal}, {"click", Binding::Action::Click},
      {"hold", Binding::Action::Hold},   {"call", Binding::Action::Call},
      {"window", Binding::Action::Window}};
  for (std::size_t i = 0; i < map->as_array().size(); ++i) {
    const Value& e = map->as_array()[i];
    const std::string at = where + "map[" + std::to_string(i) + "]: ";
    Binding b;
    if (!e.is_object() || !texts(e.find("key"), b.keys) || !texts(e.find("pad"), b.pads)) {
      errors.push_back(at + "\"key\" and \"pad\" take a text or an array of texts");
      continue;
    }
    // Counts the action names present; "pedal" together with "click" makes 2 and is refused below.
    int found = 0;
    for (const auto& [name, action] : kActions)
      if (const Value* t = e.find(name)) {
        ++found;
        b.action = action;
        std::vector<std::string> raw;
        // A bad target must fail the entry whatever else it holds: from -100, the four other names
        // could raise the count to -96 at most, never to 1.
        if (!texts(t, raw) || raw.empty()) found = -100;
        // Handler names keep their case; only pedal roles are matched loosely.
        b.targets.clear();
        if (t->is_string()) b.targets.push_back(t->as_string());
        if (t->is_array())
          for (const Value& x : t->as_array())
            if (x.is_string()) b.targets.push_back(x.as_string());
      }
    if (found != 1) {
      errors.push_back(at + "needs exactly one of \"pedal\", \"click\", \"hold\", \"call\", \"window\" with a text or texts");
      continue;
    }
    // Any case passes, since the router lowers the target again before it queues the request.
    if (b.action == Binding::Action::Window &&
        std::any_of(b.targets.begin(), b.targets.end(), [](const std::string& t) { return lower(t) != "fullscreen"; })) {
      errors.push_back(at + "\"window\" knows only \"fullscreen\"");
      continue;
    }
    // Catches empty arrays as well as absent names; such a binding could never match an event.
    if (b.keys.empty() && b.pads.empty()) {
      errors.push_back(at + "binds no \"key\" or \"pad\"");
      continue;
    }
    out.push_back(std::move(b));
  }
  return out;
}

}  // namespace sd::window
