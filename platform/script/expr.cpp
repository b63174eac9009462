/*
 * Turns dotted expressions such as TYPE.FIELD[2].x into a Target, which holds a value read now or
 * a pointer to a live object, component or asset, plus a setter when the thing can be assigned.
 * evaluate picks the root from a fixed word, a prefix, a system or a registered type, then feeds
 * the remaining segments one by one to step, which replaces the Target in place. read_value and
 * compare build on that for conditions, and the describe functions turn world state into values
 * for printing. Targets and their setters hold raw pointers into the world, so use them before
 * those objects can go away.
 */
#include "platform/script/expr.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/core/world.h"
#include "platform/scene/json_io.h"
#include "platform/scene/registry.h"

namespace sd {

namespace {

struct Segment {
  std::string name;
  std::optional<int> index;
};

// Example: "a.b[2]" gives {a, no index} and {b, 2}. A segment takes one index at most, because the
// "1][2" cut from "b[1][2]" does not parse as a number. On success out holds at least one segment,
// which lets evaluate read segs[0] without a test.
bool split_segments(const std::string& text, std::vector<Segment>& out, std::string& error) {
  std::size_t i = 0;
  // The test is <= so that a trailing dot still yields one more, empty part: "a." reaches i == 2,
  // the size, and is refused as an empty name. An empty text is refused the same way.
  while (i <= text.size()) {
    const std::size_t dot = text.find('.', i);
    std::string part = text.substr(i, dot == std::string::npos ? std::string::npos : dot - i);
    Segment s;
    if (auto b = part.find('['); b != std::string::npos) {
      if (part.back() != ']') {
        error = "bad index in \"" + part + "\"";
        return false;
      }
      // The part has '[' at b and ends in ']', so its size is at least b + 2 and this length
      // cannot wrap below zero.
      const std::string idx = part.substr(b + 1, part.size() - b - 2);
      char* end = nullptr;
      const long v = std::strtol(idx.c_str(), &end, 10);
      // strtol on an empty text returns 0 with end at the terminator, so without the first test
      // "b[]" would read element 0.
      if (idx.empty() || *end != '\0' || v < 0) {
        error = "bad index in \"" + part + "\"";
        return false;
      }
      s.index = static_cast<int>(v);
      part = part.substr(0, b);
    }
    if (part.empty()) {
      error = "empty name in \"" + text + "\"";
      return false;
    }
    s.name = part;
    out.push_back(std::move(s));
    if (dot == std::string::npos) break;
    i = dot + 1;
  }
  return true;
}

// Lets a field's setter turn object paths and asset names into live pointers. The setters make one
// at the moment of assignment, so a lookup sees the world as it is then.
class WorldResolver final : public RefResolver {
 public:
  explicit WorldResolver(World& w) : w_(w) {}
  GameObject* object(const std::string& path) const override { return w_.find(path); }
  Asset* asset(std::string_view kind, const std::string& name) const override { return w_.assets().find(kind, name); }

 private:
  World& w_;
};

Value vec(Vec3 v) { return Value(Value::Array{v.x, v.y, v.z}); }
Value quat(Quat q) { return Value(Value::Array{q.x, q.y, q.z, q.w}); }

std::string to_vec(const Value& v, Vec3& out) {
  return FieldTraits<Vec3>::set(out, v, no_refs());
}

// Leaving out assign makes the target read-only, since callers test whether it is empty.
Target value_target(Value v, std::function<std::string(const Value&)> assign = {}) {
  Target t;
  t.value = std::move(v);
  t.assign = std::move(assign);
  return t;
}

// For a component the owning object is filled in too. assign stays empty here, so a reference is
// read-only unless field_step adds a setter afterwards.
Target from_ref(const RefTarget& r) {
  Target t;
  if (r.component) {
    t.kind = Target::Kind::Component;
    t.component = r.component;
    t.object = &r.component->game_object();
  } else if (r.object) {
    t.kind = Target::Kind::Object;
    t.object = r.object;
  } else if (r.asset) {
    t.kind = Target::Kind::Asset;
    t.asset = r.asset;
  }
  return t;  // all empty: a null reference, read as null
}

// Picks the instance a bare type name stands for: the first in world order that is shown and
// enabled, else the first of that type, so a hidden component can still be read or set. The typeid
// test is exact, so an instance of a derived class does not match. Null when the scene has none.
Component* chosen_instance(World& w, const TypeInfo& type) {
  Component* first = nullptr;
  for (Component* c : w.components_in_order()) {
    if (std::type_index(typeid(*c)) != type.type) continue;
    if (c->game_object().active_in_hierarchy() && c->enabled()) return c;
    if (!first) first = c;
  }
  return first;
}

// Narrows t from an array to one element and rebuilds its setter to match. Setters below this
// point accept whole values, so the new one patches a copy of the array and hands that on: with
// [1, 2, 3] and index 1, assigning 9 passes [1, 9, 3] to the earlier setter. A read-only array
// gives a read-only element.
std::string index_value(Target& t, int index, const std::string& what) {
  if (!t.value.is_array()) return what + " is not an array";
  const auto& a = t.value.as_array();
  if (index < 0 || static_cast<std::size_t>(index) >= a.size())
    return what + "[" + std::to_string(index) + "] is out of range (size " + std::to_string(a.size()) + ")";
  // This copy is taken when the expression is read, so a later assignment writes the other
  // elements back as they were then.
  Value whole = t.value;
  auto assign_whole = t.assign;
  // The element is copied out first: assigning it straight into t.value would free the array it lives in.
  Value element = a[static_cast<std::size_t>(index)];
  t.value = std::move(element);
  if (assign_whole)
    t.assign = [whole, assign_whole, index](const Value& v) mutable {
      whole.as_array()[static_cast<std::size_t>(index)] = v;
      return assign_whole(whole);
    };
  return {};
}

// Reads a registered field in one of two ways. A single reference, or one indexed element of a
// reference array, becomes a live target that the next segment can step into. The rest, including
// a reference array without an index, is read as a plain value with the field's own setter.
std::string field_step(World& w, Component& c, const FieldInfo& f, const Segment& s, Target& out) {
  const std::string what = f.name;
  if (f.is_ref() && f.ref && (!f.array || s.index)) {
    out = from_ref(f.ref(c, s.index.value_or(-1)));
    // An empty target can mean a null element or an index past the end. The size of the field's
    // array tells them apart, and only the second is an error.
    if (f.array && out.kind == Target::Kind::Value && out.value.is_null()) {
      const Value all = f.get(c);
      if (!all.is_array() || static_cast<std::size_t>(*s.index) >= all.as_array().size())
        return what + "[" + std::to_string(*s.index) + "] is out of range";
    }
    // A single reference can be assigned. An element of a reference array keeps an empty assign
    // and can only be read.
    if (!f.array) {
      Component* cp = &c;
      const FieldInfo* fp = &f;
      out.assign = [&w, cp, fp](const Value& v) { return fp->set(*cp, v, WorldResolver(w)); };
    }
    return {};
  }
  Component* cp = &c;
  const FieldInfo* fp = &f;
  out = value_target(f.get(c), [&w, cp, fp](const Value& v) { return fp->set(*cp, v, WorldResolver(w)); });
  if (s.index) return index_value(out, *s.index, what);
  return {};
}

// A property of an object, or a registered field of one of its components.
std::string object_step(World& w, GameObject& o, Component* self, const Segment& s, Target& out) {
  // The setters keep this raw pointer after the call returns, so the object must still exist when
  // one of them runs.
  GameObject* op = &o;
  const std::string& n = s.name;
  if (n == "active")
    out = value_target(o.active_self(), [op](const Value& v) -> std::string {
      if (!v.is_bool()) return wrong_type("true or false", v);
      op->set_active(v.as_bool());
      return {};
    });
  else if (n == "visible")
    out = value_target(o.active_in_hierarchy());
  else if (n == "enabled" && self) {
    // The name works only once a component has been reached. On a bare object self is null and
    // "enabled" goes on to the field lookup below.
    Component* cp = self;
    out = value_target(self->enabled(), [cp](const Value& v) -> std::string {
      if (!v.is_bool()) return wrong_type("true or false", v);
      cp->set_enabled(v.as_bool());
      return {};
    });
  } else if (n == "position")
    out = value_target(vec(o.transform().position()), [op](const Value& v) {
      // The value is parsed into a local first, so a bad element leaves the transform untouched.
      Vec3 p;
      auto e = to_vec(v, p);
      if (e.empty()) op->transform().set_position(p);
      return e;
    });
  else if (n == "rotation")
    out = value_target(quat(o.transform().rotation()), [op](const Value& v) -> std::string {
      // The four elements are checked before the transform is changed. expect_float comes before
      // the cast so that a number it refuses is never narrowed to float.
      if (!v.is_array() || v.as_array().size() != 4) return wrong_type("an array of 4 numbers", v);
      float q[4];
      for (std::size_t i = 0; i < 4; ++i) {
        if (!v.as_array()[i].is_number()) return wrong_type("an array of 4 numbers", v.as_array()[i]);
        if (auto e = expect_float(v.as_array()[i]); !e.empty()) return e;
        q[i] = static_cast<float>(v.as_array()[i].as_number());
      }
      op->transform().set_rotation(Quat(q[0], q[1], q[2], q[3]));
      return {};
    });
  else if (n == "euler")
    out = value_target(vec(o.transform().euler_angles()), [op](const Value& v) {
      Vec3 e3;
      auto e = to_vec(v, e3);
      if (e.empty()) op->transform().set_euler_angles(e3);
      return e;
    });
  else if (n == "tag")
    out = value_target(o.tag(), [op](const Value& v) -> std::string {
      if (!v.is_string()) return wrong_type("a text", v);
      op->set_tag(v.as_string());
      return {};
    });
  else if (n == "name")
    out = value_target(o.name());
  else {
    // Reached only when no built-in property matched, so a component field called "position" or
    // "tag" is hidden by the property of that name. field_step applies the segment's index itself,
    // which is why these branches return directly.
    const Registry& reg = Registry::instance();
    // Own fields first, then the other components of the object.
    if (self)
      if (const TypeInfo* t = reg.type_of(*self))
        if (const FieldInfo* f = t->field(n)) return field_step(w, *self, *f, s, out);
    for (const auto& c : o.components())
      if (const TypeInfo* t = reg.type_of(*c))
        if (const FieldInfo* f = t->field(n)) return field_step(w, *c, *f, s, out);
    // Tried last, so a field wins over a type of the same name. Naming a type moves to that
    // component of the same object, as in tag:TAG.TYPE.FIELD.
    if (const TypeInfo* t = reg.find(n))
      for (const auto& c : o.components())
        if (std::type_index(typeid(*c)) == t->type) {
          out = Target{};
          out.kind = Target::Kind::Component;
          out.component = c.get();
          out.object = op;
          return {};
        }
    return "\"" + o.path() + "\" has no property or field \"" + n + "\"";
  }
  // Handles an index on a built-in property. For "position[1]" on [1, 2, 3] the target reads 2,
  // and setting it to 5 sends [1, 5, 3] to the position setter.
  if (s.index) return index_value(out, *s.index, n);
  return {};
}

// Advances at by one segment. at is input and output at once, so each branch has to take what it
// needs from the old target before overwriting it. After an error at may be left part of the way
// along.
std::string step(World& w, Target& at, const Segment& s) {
  switch (at.kind) {
    case Target::Kind::Component: return object_step(w, at.component->game_object(), at.component, s, at);
    case Target::Kind::Object: return object_step(w, *at.object, nullptr, s, at);
    case Target::Kind::Asset: {
      Asset* a = at.asset;
      if (s.name == "name") {
        at = value_target(a->name);
      } else {
        const Value* p = a->get(s.name);
        if (!p) return "asset \"" + a->name + "\" has no \"" + s.name + "\"";
        // The setter outlives the segment list in evaluate, so it keeps its own copy of the key.
        const std::string key = s.name;
        at = value_target(*p, [a, key](const Value& v) {
          a->set(key, v);
          return std::string();
        });
      }
      if (s.index) return index_value(at, *s.index, s.name);
      return {};
    }
    case Target::Kind::Value:
      if (at.value.is_object()) {
        const Value* m = at.value.find(s.name);
        if (!m) return "no \"" + s.name + "\"";
        // m points into at.value. value_target takes its argument by value, so the member is
        // copied before the assignment frees the object around it. The new target has no setter:
        // members of a plain object can only be read.
        at = value_target(*m);
        if (s.index) return index_value(at, *s.index, s.name);
        return {};
      }
      // Null is what from_ref leaves for an unset reference, so the message names the likely cause
      // instead of a type.
      if (at.value.is_null()) return "cannot read \"" + s.name + "\" of nothing (a reference that is not set)";
      return "cannot read \"" + s.name + "\" of a " + at.value.type_name();
  }
  return {};
}

// Builds a fresh snapshot on each call by letting every system add its entries to one object.
// Nothing in it links back to the systems, so targets taken from it are read-only.
Value system_state(World& w) {
  Value::Object all;
  for (const auto& s : w.systems()) s->describe(all);
  return Value(std::move(all));
}

}  // namespace

// Two components on one object read as the same path, so a comparison of these values cannot tell
// them apart.
Value Target::as_value() const {
  switch (kind) {
    case Kind::Object: return Value(object->path());
    case Kind::Component: return Value(component->game_object().path());
    case Kind::Asset: return Value(asset->name);
    default: return value;
  }
}

// Looks at the start of the expression alone and needs no world, so true does not promise that
// evaluate will succeed: a type may have no instance in the scene. For "T.a[2]" the head checked
// is "T".
bool known_root(const std::string& expr) {
  static const char* words[] = {"scene", "frame", "time", "time_scale", "volume", "sky", "console"};
  for (const char* wd : words)
    if (expr == wd) return true;
  if (expr.rfind("prefs.", 0) == 0 || expr.rfind("tag:", 0) == 0 || expr.rfind("count:", 0) == 0) return true;
  const std::string head = expr.substr(0, expr.find_first_of(".["));
  return Registry::instance().find(head) != nullptr || head == "ads";
}

// The fixed words must match the whole expression, so "time.x" does not read the time but goes on
// to the system and type lookup. The prefixes come next because what follows them is not split by
// the usual rules. out is reset first, and on an error it may hold a half-walked target, so read
// it only when the returned text is empty.
std::string evaluate(World& w, const std::string& expr, Target& out) {
  out = Target{};
  if (expr == "scene") {
    // Before the first frame the opening scene is still only requested.
    out.value = w.active_scene_name().empty() ? w.pending_scene() : w.active_scene_name();
    return {};
  }
  if (expr == "frame") {
    out.value = static_cast<double>(w.time().frame);
    return {};
  }
  if (expr == "time") {
    out.value = w.time().time;
    return {};
  }
  if (expr == "time_scale") {
    out = value_target(w.time_scale(), [&w](const Value& v) {
      // Order matters: expect_float has to accept the value before as_number and the cast to float
      // are used. A scale of 0 is allowed.
      if (auto e = expect_float(v); !e.empty()) return e;
      if (v.as_number() < 0) return std::string("expected a time scale of 0 or more");
      w.set_time_scale(static_cast<float>(v.as_number()));
      return std::string();
    });
    return {};
  }
  if (expr == "volume") {
    out = value_target(w.listener_volume(), [&w](const Value& v) {
      if (auto e = expect_float(v); !e.empty()) return e;
      w.set_listener_volume(static_cast<float>(v.as_number()));
      return std::string();
    });
    return {};
  }
  if (expr == "sky") {
    out.value = w.sky() ? Value(w.sky()->name) : Value();
    return {};
  }
  if (expr == "console") {
    Value::Array lines;
    for (const auto& l : w.console().lines()) lines.emplace_back(l);
    out.value = std::move(lines);
    return {};
  }
  if (expr.rfind("prefs.", 0) == 0) {
    // What follows the six characters of the prefix is the key, dots included: "prefs.a.b" reads
    // the key "a.b". There is no setter, so saved keys are written with the pref verb instead of
    // set.
    const std::string key = expr.substr(6);
    out.value = w.prefs().get_int(key);
    return {};
  }

  std::vector<Segment> segs;
  std::string err;
  if (expr.rfind("count:", 0) == 0) {
    const std::string tag = expr.substr(6);
    int n = 0;
    // Hidden objects are left out, the same rule the tag: lookup uses, so a count of n means that
    // indexes 0 to n - 1 can be found.
    for (GameObject* o : w.objects_in_order()) n += o->active_in_hierarchy() && o->compare_tag(tag) ? 1 : 0;
    out.value = static_cast<double>(n);
    return {};
  }
  // Splits by hand because the index belongs to the tag. "tag:car[1].position" gives the tag
  // "car", then index 1, and leaves ".position" for the segment walk. Without an index the first
  // shown object is taken.
  if (expr.rfind("tag:", 0) == 0) {
    const std::string rest = expr.substr(4);
    const auto end = rest.find_first_of(".[");
    const std::string tag = rest.substr(0, end);
    int index = 0;
    std::string tail = end == std::string::npos ? "" : rest.substr(end);
    if (!tail.empty() && tail[0] == '[') {
      const auto close = tail.find(']');
      if (close == std::string::npos) return "bad index in \"" + expr + "\"";
      index = std::atoi(tail.substr(1, close - 1).c_str());
      tail = tail.substr(close + 1);
    }
    // seen++ stands last in the condition, so it counts only shown objects with this tag. For
    // index 1 the first match compares 0 and moves on, and the second compares 1 and is taken.
    int seen = 0;
    GameObject* found = nullptr;
    for (GameObject* o : w.objects_in_order())
      if (o->active_in_hierarchy() && o->compare_tag(tag) && seen++ == index) {
        found = o;
        break;
      }
    if (!found) return "no shown object tagged \"" + tag + "\"" + (index ? " at " + std::to_string(index) : "");
    out.kind = Target::Kind::Object;
    out.object = found;
    if (tail.empty()) return {};
    // After the index only a dot may follow, so "tag:a[0]b" is refused.
    if (tail[0] != '.') return "bad expression \"" + expr + "\"";
    if (!split_segments(tail.substr(1), segs, err)) return err;
    for (const auto& s : segs)
      if (auto e = step(w, out, s); !e.empty()) return e;
    return {};
  }

  if (!split_segments(expr, segs, err)) return err;
  // "ads" takes this branch even if a type has that name. Any other name is looked for among the
  // systems only when the registry does not know it.
  if (segs[0].name == "ads" || !Registry::instance().find(segs[0].name)) {
    // A system's state ("ads.interstitial.loaded").
    const Value state = system_state(w);
    if (const Value* root = state.find(segs[0].name)) {
      out = value_target(*root);
      for (std::size_t i = 1; i < segs.size(); ++i)
        if (auto e = step(w, out, segs[i]); !e.empty()) return e;
      return {};
    }
    return "unknown type or name \"" + segs[0].name + "\"";
  }
  const TypeInfo& type = *Registry::instance().find(segs[0].name);
  // The instance is chosen by chosen_instance and not by number. Use tag:TAG[I] to reach a
  // particular object.
  if (segs[0].index) return "a type takes no index: \"" + expr + "\"";
  // Class-level values are tried before an instance is looked for, so they can be read and set
  // with no such component in the scene, and they win over a field of the same name.
  if (segs.size() >= 2)
    if (const SharedInfo* sh = Registry::instance().find_shared(type.name, segs[1].name)) {
      out = value_target(sh->get(), sh->set);
      if (segs[1].index) return index_value(out, *segs[1].index, segs[1].name);
      if (segs.size() > 2) return "\"" + sh->key() + "\" is a " + out.value.type_name() + " and has no fields";
      return {};
    }
  // With no further segments the component itself is the result, which is how the call verb finds
  // its instance. Otherwise step sees a component target, so the chosen instance's own fields are
  // searched before those of its neighbours.
  Component* c = chosen_instance(w, type);
  if (!c) return "no " + type.name + " in the scene";
  out.kind = Target::Kind::Component;
  out.component = c;
  out.object = &c->game_object();
  for (std::size_t i = 1; i < segs.size(); ++i)
    if (auto e = step(w, out, segs[i]); !e.empty()) return type.name + ": " + e;
  return {};
}

// The first character, or one of three words, decides between JSON and an expression. A text
// therefore needs its quotes: a bare word is evaluated as a name. A word starting with '-' is
// always read as JSON, so an expression cannot be negated.
std::string read_value(World& w, const std::string& word, Value& out) {
  const char c = word.empty() ? '\0' : word[0];
  if (c == '"' || c == '[' || c == '-' || c == '.' || (c >= '0' && c <= '9') || word == "true" ||
      word == "false" || word == "null") {
    std::string err;
    if (!parse_json(word, "value", out, err)) {
      // "value:1:COLUMN: why" -> "why"
      const auto why = err.find(": ");
      const std::string shown = word.size() > 40 ? word.substr(0, 40) + "..." : word;
      return "cannot read the value " + shown + (why == std::string::npos ? "" : " (" + err.substr(why + 2) + ")");
    }
    return {};
  }
  Target t;
  if (auto e = evaluate(w, word, t); !e.empty()) return e;
  out = t.as_value();
  return {};
}

// "~=" accepts numbers up to 0.001 apart and applies that to arrays element by element: [1, 2] ~=
// [1.0005, 2] holds. For other pairs it is plain equality. Ordering needs two numbers and is the
// one case that sets why.
bool compare(const Value& a, const std::string& op, const Value& b, std::string& why) {
  if (op == "~=") {
    if (a.is_number() && b.is_number()) return std::fabs(a.as_number() - b.as_number()) <= 1e-3;
    if (a.is_array() && b.is_array()) {
      if (a.as_array().size() != b.as_array().size()) return false;
      for (std::size_t i = 0; i < a.as_array().size(); ++i)
        if (!compare(a.as_array()[i], op, b.as_array()[i], why)) return false;
      return true;
    }
    return a == b;
  }
  if (op == "==") return a == b;
  if (op == "!=") return !(a == b);
  if (!a.is_number() || !b.is_number()) {
    why = std::string("cannot order a ") + a.type_name() + " and a " + b.type_name();
    return false;
  }
  const double x = a.as_number(), y = b.as_number();
  if (op == "<") return x < y;
  if (op == "<=") return x <= y;
  if (op == ">") return x > y;
  // Any operator not handled above ends here as ">=", so callers must check the operator first, as
  // check_operator does.
  return x >= y;
}

Value describe_component(const Component& c) {
  Value::Object o;
  const TypeInfo* t = Registry::instance().type_of(c);
  o.emplace_back("type", t ? t->name : std::string(typeid(c).name()));
  o.emplace_back("enabled", c.enabled());
  // A component whose type is not registered shows just its type name from typeid and its enabled
  // state.
  if (t)
    for (const auto& f : t->fields) o.emplace_back(f.name, f.get(c));
  return Value(std::move(o));
}

Value describe_object(World&, GameObject& obj) {
  Value::Object o;
  o.emplace_back("name", obj.name());
  o.emplace_back("path", obj.path());
  o.emplace_back("tag", obj.tag());
  o.emplace_back("active", obj.active_self());
  o.emplace_back("visible", obj.active_in_hierarchy());
  o.emplace_back("position", vec(obj.transform().position()));
  o.emplace_back("rotation", quat(obj.transform().rotation()));
  o.emplace_back("euler", vec(obj.transform().euler_angles()));
  Value::Array comps;
  for (const auto& c : obj.components()) comps.push_back(describe_component(*c));
  o.emplace_back("components", std::move(comps));
  Value::Array kids;
  // Children are listed by name and not described, so dumping one object does not pull in its
  // whole subtree.
  for (const Transform* k : obj.transform().children()) kids.emplace_back(k->game_object().name());
  o.emplace_back("children", std::move(kids));
  return Value(std::move(o));
}

Value describe_world(World& w) {
  Value::Object o;
  o.emplace_back("scene", w.active_scene_name());
  o.emplace_back("frame", static_cast<double>(w.time().frame));
  o.emplace_back("time", w.time().time);
  o.emplace_back("time_scale", w.time_scale());
  o.emplace_back("volume", w.listener_volume());
  Value::Object shared;
  for (const SharedInfo* s : Registry::instance().shared()) shared.emplace_back(s->key(), s->get());
  o.emplace_back("shared", std::move(shared));
  Value::Object prefs;
  for (const auto& [k, v] : w.prefs().all()) prefs.emplace_back(k, v);
  o.emplace_back("prefs", std::move(prefs));
  Value systems = system_state(w);
  // Each system's entries land at the top level beside "scene" and "time". Moving them out is fine
  // because systems is a local snapshot.
  for (auto& [k, v] : systems.as_object()) o.emplace_back(k, std::move(v));
  Value::Array lines;
  // take_new consumes what it returns, so calling this function changes what the next call
  // reports. The console expression reads lines() instead.
  for (auto& l : w.console().take_new()) lines.emplace_back(std::move(l));
  o.emplace_back("console", std::move(lines));
  return Value(std::move(o));
}

}  // namespace sd
