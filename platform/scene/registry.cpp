/*
 * Keeps the tables of types and shared values that can be looked up by name, and turns loosely
 * typed Values into C++ fields. Lookups scan in order of registration and give null when nothing
 * matches. The expect_ checks and the setters return an empty string on success and a message
 * otherwise, and a setter writes its target only once the whole value has passed. The world system
 * registered at the end resets the shared values when it is constructed.
 */
#include "platform/scene/registry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/core/world.h"
#include "platform/scene/json_io.h"

namespace sd {

// With this resolver a null reference can still be set, but a path or name is refused, as each
// lookup finds nothing.
const RefResolver& no_refs() {
  struct None final : RefResolver {
    GameObject* object(const std::string&) const override { return nullptr; }
    Asset* asset(std::string_view, const std::string&) const override { return nullptr; }
  };
  static const None none;
  return none;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const HandlerInfo* TypeInfo::handler(std::string_view n) const {
  for (const auto& h : handlers)
    if (h.name == n) return &h;
  return nullptr;
}

// Built on the first call, so code that runs during static initialisation can already use it.
Registry& Registry::instance() {
  static Registry r;
  return r;
}

// Does not check for duplicates: with two entries of one name, find returns the first.
TypeInfo& Registry::add(TypeInfo info) {
  types_.push_back(std::move(info));
  return types_.back();
}

const TypeInfo* Registry::find(std::string_view name) const {
  for (const auto& t : types_)
    if (t.name == name) return &t;
  return nullptr;
}

const TypeInfo* Registry::find(std::type_index type) const {
  for (const auto& t : types_)
    if (t.type == type) return &t;
  return nullptr;
}

// An unregistered type still gets a printable name, though its spelling depends on the compiler.
std::string Registry::name_of(std::type_index type) const {
  const TypeInfo* t = find(type);
  return t ? t->name : std::string(type.name());
}

void Registry::add_shared(SharedInfo info) { shared_.push_back(std::move(info)); }

const SharedInfo* Registry::find_shared(std::string_view type, std::string_view name) const {
  for (const auto& s : shared_)
    if (s.type == type && s.name == name) return &s;
  return nullptr;
}

std::vector<const SharedInfo*> Registry::shared() const {
  std::vector<const SharedInfo*> out;
  for (const auto& s : shared_) out.push_back(&s);
  // Sorted by key so that the result does not depend on the order of registration.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
  return out;
}

void Registry::reset_shared() {
  for (auto& s : shared_) s.reset();
}

std::string wrong_type(const char* wanted, const Value& got) {
  return std::string("expected ") + wanted + ", got " + got.type_name();
}

std::string expect_number(const Value& v) {
  if (!v.is_number()) return wrong_type("a number", v);
  if (!std::isfinite(v.as_number())) return "expected a finite number";
  return {};
}

std::string expect_float(const Value& v) {
  if (auto e = expect_number(v); !e.empty()) return e;
  // Compared as a double, before any cast: 1e39 is finite there but does not fit a float.
  if (std::fabs(v.as_number()) > std::numeric_limits<float>::max())
    return "expected a number within a float's range, got " + to_json(v);
  return {};
}

std::string expect_int(const Value& v) {
  if (!v.is_number()) return wrong_type("an integer", v);
  const double d = v.as_number();
  // NaN fails the first comparison, as it equals nothing, and the infinities fail the range. 3.0
  // passes; 3.5 and 2147483648 do not.
  if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    return "expected a 32-bit integer, got " + std::to_string(d);
  return {};
}

std::string FieldTraits<Vec3>::set(Vec3& out, const Value& v, const RefResolver&) {
  if (!v.is_array() || v.as_array().size() != 3) return wrong_type("an array of 3 numbers", v);
  // Filled apart from `out`, so a bad third number leaves the old vector whole.
  float xyz[3];
  for (int i = 0; i < 3; ++i) {
    const Value& e = v.as_array()[static_cast<std::size_t>(i)];
    // Checked ahead of expect_float so that the message speaks of the array wanted and not of a
    // lone number.
    if (!e.is_number()) return wrong_type("an array of 3 numbers", e);
    if (auto err = expect_float(e); !err.empty()) return err;
    xyz[i] = static_cast<float>(e.as_number());
  }
  out = {xyz[0], xyz[1], xyz[2]};
  return {};
}

std::string FieldTraits<Color>::set(Color& out, const Value& v, const RefResolver&) {
  if (v.is_string()) {
    const std::string& s = v.as_string();
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // The two allowed lengths leave an even number of digits after '#', so reading `s[i + 1]`
    // stays inside the string.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 1, so a colour without it is opaque.
      float ch[4] = {1, 1, 1, 1};
      for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = hex(s[i]), lo = hex(s[i + 1]);
        if (hi < 0 || lo < 0) return "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
        // "#ff8000" gives 1, about 0.502 and 0.
        ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      out = {ch[0], ch[1], ch[2], ch[3]};
      return {};
    }
    return "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
  }
  if (!v.is_array() || (v.as_array().size() != 3 && v.as_array().size() != 4))
    return wrong_type("a colour [r, g, b] or [r, g, b, a]", v);
  float ch[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < v.as_array().size(); ++i) {
    if (!v.as_array()[i].is_number()) return wrong_type("a colour [r, g, b] or [r, g, b, a]", v.as_array()[i]);
    if (auto err = expect_float(v.as_array()[i]); !err.empty()) return err;
    // Array channels are taken as they are, not as bytes and not clamped: [2, 0, 0] is accepted.
    ch[i] = static_cast<float>(v.as_array()[i].as_number());
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return {};
}

// Null clears the reference, while an unknown path is a fault and keeps the old one.
std::string set_object_ref(GameObject*& out, const Value& v, const RefResolver& r) {
  if (v.is_null()) {
    out = nullptr;
    return {};
  }
  if (!v.is_string()) return wrong_type("an object path", v);
  GameObject* o = r.object(v.as_string());
  if (!o) return "no object at \"" + v.as_string() + "\"";
  out = o;
  return {};
}

// The way back from set_object_ref: no object becomes a null value, which reads in again as no
// object.
Value ref_path(const GameObject* o) { return o ? Value(o->path()) : Value(); }

std::string set_asset_ref(Asset*& out, const Value& v, const RefResolver& r, const std::string& kind) {
  if (v.is_null()) {
    out = nullptr;
    return {};
  }
  if (!v.is_string()) return wrong_type("an asset name", v);
  Asset* a = r.asset(kind, v.as_string());
  // An empty `kind` only changes the wording here, to "no asset named".
  if (!a) return "no " + (kind.empty() ? std::string("asset") : kind) + " named \"" + v.as_string() + "\"";
  out = a;
  return {};
}

namespace {

// Each world starts as a new process does: every class-level value zero.
class ClassValuesReset final : public WorldSystem {
 public:
  // The constructor does all the work; the object has nothing to do afterwards.
  ClassValuesReset() { Registry::instance().reset_shared(); }
};

std::unique_ptr<WorldSystem> make_reset(World&) { return std::make_unique<ClassValuesReset>(); }
// The variable exists for its initialiser, which registers the system during static
// initialisation; the comma expression turns the call into a bool.
[[maybe_unused]] const bool g_registered = (register_world_system(&make_reset), true);

}  // namespace

}  // namespace sd
