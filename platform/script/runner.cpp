#include "platform/script/runner.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/world.h"
#include "platform/scene/json_io.h"
#include "platform/scene/registry.h"
#include "platform/script/expr.h"
#include "platform/store/settings_store.h"

namespace sd {

namespace {
double number(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

std::string describe(const Value& v) { return to_json(v); }
}  // namespace

ScriptStatus ScriptRunner::fail(const Script& s, const ScriptCommand& c, ScriptStatus status, const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", s.label.c_str(), c.line, message.c_str());
  return status;
}

bool ScriptRunner::advance(std::string& fault) {
  host_.frame();
  if (host_.fault) fault = host_.fault();
  return fault.empty();
}

ScriptStatus ScriptRunner::run(const Script& script) {
  for (const auto& c : script.commands) {
    const ScriptStatus s = exec(script, c);
    if (s != ScriptStatus::Done) return s;
    if (world_.quit_requested()) break;
  }
  return ScriptStatus::Done;
}

ScriptStatus ScriptRunner::exec(const Script& script, const ScriptCommand& c) {
  const auto& a = c.args;
  auto unusable = [&](const std::string& m) { return fail(script, c, ScriptStatus::Unusable, m); };
  std::string fault;

  if (c.verb == "get") {
    Target t;
    if (auto e = evaluate(world_, a[0], t); !e.empty()) return unusable(e);
    host_.print(to_json(Value(Value::Object{{"get", a[0]}, {"value", t.as_value()}})));
    return ScriptStatus::Done;
  }
  if (c.verb == "set") {
    Target t;
    if (auto e = evaluate(world_, a[0], t); !e.empty()) return unusable(e);
    if (!t.assign) return unusable("\"" + a[0] + "\" cannot be set");
    Value v;
    if (auto e = read_value(world_, a[1], v); !e.empty()) return unusable(e);
    if (auto e = t.assign(v); !e.empty()) return unusable(a[0] + ": " + e);
    return ScriptStatus::Done;
  }
  if (c.verb == "call") {
    const auto dot = a[0].find('.');
    if (dot == std::string::npos) return unusable("usage: call TYPE.HANDLER [INT]");
    const std::string type_name = a[0].substr(0, dot), handler = a[0].substr(dot + 1);
    const TypeInfo* type = Registry::instance().find(type_name);
    if (!type) return unusable("unknown type \"" + type_name + "\"");
    const HandlerInfo* h = type->handler(handler);
    if (!h) return unusable(type_name + " has no handler \"" + handler + "\"");
    if (h->takes_int && a.size() < 2) return unusable(a[0] + " takes an integer");
    if (!h->takes_int && a.size() > 1) return unusable(a[0] + " takes no argument");
    Target t;
    if (auto e = evaluate(world_, type_name, t); !e.empty()) return unusable(e);
    h->call(*t.component, a.size() > 1 ? static_cast<int>(number(a[1])) : 0);
    return ScriptStatus::Done;
  }
  if (c.verb == "pedal") {
    const TypeInfo* type = Registry::instance().find("PedalButton");
    if (!type || !type->field("role") || !type->field("pressing")) return unusable("this build has no pedal buttons");
    Component* chosen = nullptr;
    for (Component* comp : world_.components_in_order()) {
      if (std::type_index(typeid(*comp)) != type->type) continue;
      const Value role = type->field("role")->get(*comp);
      if (!role.is_string() || role.as_string() != a[0]) continue;
      if (comp->is_active_and_enabled()) {
        chosen = comp;
        break;
      }
      if (!chosen) chosen = comp;
    }
    if (!chosen) return unusable("no pedal button \"" + a[0] + "\" in the scene");
    struct NoRefs final : RefResolver {
      GameObject* object(const std::string&) const override { return nullptr; }
      Asset* asset(std::string_view, const std::string&) const override { return nullptr; }
    } none;
    type->field("pressing")->set(*chosen, Value(a[1] == "on"), none);
    return ScriptStatus::Done;
  }
  if (c.verb == "frames") {
    const long n = static_cast<long>(number(a[0]));
    for (long i = 0; i < n; ++i)
      if (!advance(fault)) return unusable(fault);
    return ScriptStatus::Done;
  }
  if (c.verb == "wait") {
    const double seconds = number(a[0]);
    double passed = 0;
    while (passed + 1e-9 < seconds) {
      passed += host_.frame();
      if (host_.fault && !(fault = host_.fault()).empty()) return unusable(fault);
    }
    return ScriptStatus::Done;
  }
  if (c.verb == "until" || c.verb == "expect") {
    const bool until = c.verb == "until";
    const double max_seconds = until ? number(a[4]) : 0;
    double passed = 0;
    std::string last;
    for (;;) {
      Target t;
      Value want;
      std::string why;
      std::string e = evaluate(world_, a[0], t);
      if (e.empty()) e = read_value(world_, a[2], want);
      if (e.empty()) {
        const Value got = t.as_value();
        if (compare(got, a[1], want, why)) return ScriptStatus::Done;
        last = why.empty() ? describe(got) : why;
        if (!why.empty()) return fail(script, c, ScriptStatus::Failed, "expected " + a[0] + " " + a[1] + " " + a[2] + ", " + why);
      } else {
        last = e;
      }
      if (!until || passed > max_seconds) break;
      passed += host_.frame();
      if (host_.fault && !(fault = host_.fault()).empty()) return unusable(fault);
    }
    return fail(script, c, ScriptStatus::Failed,
                "expected " + a[0] + " " + a[1] + " " + a[2] + (until ? " within " + a[4] + " s" : "") + ", got " + last);
  }
  if (c.verb == "pref") {
    if (a[0] == "set") {
      if (!world_.prefs().set_int(a[1], static_cast<int>(number(a[2])))) return unusable(world_.prefs().last_error());
    } else if (!world_.prefs().remove(a[1])) {
      return unusable(world_.prefs().last_error());
    }
    return ScriptStatus::Done;
  }
  if (c.verb == "dump") {
    if (a.empty()) {
      host_.print(to_json(describe_world(world_)));
      return ScriptStatus::Done;
    }
    Target t;
    if (auto e = evaluate(world_, a[0], t); !e.empty()) return unusable(e);
    switch (t.kind) {
      case Target::Kind::Object: host_.print(to_json(describe_object(world_, *t.object))); break;
      case Target::Kind::Component: host_.print(to_json(describe_component(*t.component))); break;
      case Target::Kind::Asset: {
        Value::Object o{{"kind", t.asset->kind}, {"name", t.asset->name}};
        for (const auto& p : t.asset->props) o.push_back(p);
        host_.print(to_json(Value(std::move(o))));
        break;
      }
      case Target::Kind::Value: host_.print(to_json(Value(Value::Object{{"dump", a[0]}, {"value", t.value}}))); break;
    }
    return ScriptStatus::Done;
  }
  if (c.verb == "screenshot") {
    if (!host_.screenshot) {
      std::fprintf(stderr, "%s:%d: screenshot needs the window; skipped in a headless run\n", script.label.c_str(), c.line);
      return ScriptStatus::Done;
    }
    std::string err;
    if (!host_.screenshot(a[0], err)) return unusable(err);
    return ScriptStatus::Done;
  }
  return unusable("unknown command \"" + c.verb + "\"");
}

}  // namespace sd
