/*
 * Turns C++ members into named entries that can be read and written as Value. SD_COMPONENT makes a
 * static Registrar, which first adds the type to the Registry and then lets a TypeBuilder fill the
 * stored entry in place. The builder keeps closures over member pointers, and FieldTraits picks
 * the conversion for each C++ type at compile time. Callers later find a TypeInfo by name or by
 * type and run its closures on a plain Component. Setters report trouble as text, and an empty
 * text means the value was taken.
 */
#pragma once
// The component registry: the engine's only reflection. Each component type lists its
// fields, handlers and class-level values once; scene loading, button wiring, the script
// runner and the state dump all read it.
//
//   SD_COMPONENT(gameplay) {
//     f.field("fail_panel", &gameplay::fail_panel);
//     f.handler("pause", &gameplay::pause);
//     f.shared("coin_coint", &gameplay::coin_coint);
//   }

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/asset_library.h"
#include "platform/core/color.h"
#include "platform/core/game_object.h"
#include "platform/core/value.h"

namespace sd {

// Finds what a reference names, while loading or when a script assigns one.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  // Both lookups hand out a plain pointer the caller does not own; the scene loader's resolvers
  // return null when nothing matches.
  virtual GameObject* object(const std::string& path) const = 0;
  virtual Asset* asset(std::string_view kind, const std::string& name) const = 0;
};

// Finds nothing: for values that hold no reference (numbers, vectors, colours).
const RefResolver& no_refs();

// Tells how a value travels, not its exact C++ type: Space and computed values are String,
// Transform* is ObjectRef like GameObject*, and an array field carries the kind of its elements.
enum class FieldKind { Int, Float, Bool, String, Vec3, Color, ObjectRef, ComponentRef, AssetRef };

// What a reference field points at.
struct RefTarget {
  // A component reference fills both `object` and `component`, an asset reference only `asset`; a
  // null reference or a bad index leaves all three null.
  GameObject* object = nullptr;
  Component* component = nullptr;
  Asset* asset = nullptr;
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  bool array = false;
  // Not enforced by `set`: the scene loader checks it, both for a null value and for an absent
  // key.
  bool required = false;
  std::string target;  // the component type or asset kind a reference takes
  // The closures cast the Component to the described class without a check, so a component must be
  // paired with the TypeInfo of its own type.
  std::function<Value(const Component&)> get;
  // Empty when it took the value, else what was wrong with it.
  std::function<std::string(Component&, const Value&, const RefResolver&)> set;
  // For reference fields: the element at `index` (-1 for a single reference).
  std::function<RefTarget(const Component&, int index)> ref;
  bool is_ref() const { return kind == FieldKind::ObjectRef || kind == FieldKind::ComponentRef || kind == FieldKind::AssetRef; }
};

struct HandlerInfo {
  std::string name;
  // When false, the int given to `call` is dropped, so one call form serves both kinds of handler.
  bool takes_int = false;
  std::function<void(Component&, int)> call;
};

struct SharedInfo {
  std::string type;
  std::string name;
  // Type "gameplay" and name "coin_coint" give "gameplay.coin_coint", the form kept in
  // TypeInfo::shared.
  std::string key() const { return type + "." + name; }
  // These closures hold a pointer to the variable itself, so it must live as long as this entry.
  std::function<Value()> get;
  std::function<std::string(const Value&)> set;
  std::function<void()> reset;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<HandlerInfo> handlers;
  std::vector<std::string> shared;  // keys into the registry's class-level values

  const FieldInfo* field(std::string_view n) const;
  const HandlerInfo* handler(std::string_view n) const;
};

class Registry {
 public:
  static Registry& instance();

  // The result has to be the stored entry, since the Registrar goes on filling it after the call.
  TypeInfo& add(TypeInfo info);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  // typeid on a reference to a polymorphic object gives its real class, so a Component& leads to
  // the entry of the derived type.
  const TypeInfo* type_of(const Component& c) const { return find(std::type_index(typeid(c))); }
  std::string name_of(std::type_index type) const;
  const std::deque<TypeInfo>& types() const { return types_; }

  void add_shared(SharedInfo info);
  const SharedInfo* find_shared(std::string_view type, std::string_view name) const;
  // Sorted by "TYPE.FIELD".
  std::vector<const SharedInfo*> shared() const;
  // Every class-level value back to zero: a fresh process.
  void reset_shared();

 private:
  // A deque keeps references to its elements valid while it grows at the end. TypeBuilder holds a
  // TypeInfo& and the scene loader keeps TypeInfo pointers, which a growing vector could leave
  // dangling.
  std::deque<TypeInfo> types_;
  std::deque<SharedInfo> shared_;
};

// ---- how a C++ field type travels as a Value

template <class M, class = void>
struct FieldTraits;

// This check and the next two answer with an empty text when the value passes, so a setter can
// return any other answer as its own error.
std::string expect_number(const Value& v);
std::string expect_int(const Value& v);
// A finite number that a float holds (a double beyond ±3.4e38 has no float to become).
std::string expect_float(const Value& v);
std::string wrong_type(const char* wanted, const Value& got);

// The primary template has no body, so a field of a type without a specialization stops the build
// instead of failing at run time.
template <>
struct FieldTraits<int> {
  static constexpr FieldKind kind = FieldKind::Int;
  static Value get(int v) { return Value(v); }
  static std::string set(int& out, const Value& v, const RefResolver&) {
    // Must come before the cast: converting a floating-point number outside the range of int is
    // undefined behaviour. On an error `out` keeps its old value.
    if (auto e = expect_int(v); !e.empty()) return e;
    out = static_cast<int>(v.as_number());
    return {};
  }
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static Value get(float v) { return Value(v); }
  static std::string set(float& out, const Value& v, const RefResolver&) {
    if (auto e = expect_float(v); !e.empty()) return e;
    out = static_cast<float>(v.as_number());
    return {};
  }
};
template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static Value get(bool v) { return Value(v); }
  static std::string set(bool& out, const Value& v, const RefResolver&) {
    if (!v.is_bool()) return wrong_type("true or false", v);
    out = v.as_bool();
    return {};
  }
};
template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static Value get(const std::string& v) { return Value(v); }
  static std::string set(std::string& out, const Value& v, const RefResolver&) {
    if (!v.is_string()) return wrong_type("a text", v);
    out = v.as_string();
    return {};
  }
};
template <>
struct FieldTraits<Vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
  static Value get(Vec3 v) { return Value(Value::Array{v.x, v.y, v.z}); }
  static std::string set(Vec3& out, const Value& v, const RefResolver&);
};
template <>
struct FieldTraits<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
  static Value get(Color c) { return Value(Value::Array{c.r, c.g, c.b, c.a}); }
  static std::string set(Color& out, const Value& v, const RefResolver&);
};

// An offset's space: "self" (the object's own axes) or "world".
template <>
struct FieldTraits<Space> {
  static constexpr FieldKind kind = FieldKind::String;
  static Value get(Space s) { return Value(s == Space::Self ? "self" : "world"); }
  static std::string set(Space& out, const Value& v, const RefResolver&) {
    // The match is exact, so "Self" is refused and `out` stays as it was.
    if (v.is_string() && (v.as_string() == "self" || v.as_string() == "world")) {
      out = v.as_string() == "self" ? Space::Self : Space::World;
      return {};
    }
    return wrong_type("\"self\" or \"world\"", v);
  }
};

// Success can also mean no object: the pointer traits below test for null after an empty error and
// then clear the field.
std::string set_object_ref(GameObject*& out, const Value& v, const RefResolver& r);
Value ref_path(const GameObject* o);

template <>
struct FieldTraits<GameObject*> {
  static constexpr FieldKind kind = FieldKind::ObjectRef;
  static Value get(const GameObject* o) { return ref_path(o); }
  static std::string set(GameObject*& out, const Value& v, const RefResolver& r) { return set_object_ref(out, v, r); }
  static RefTarget target(GameObject* o) { return {o, nullptr, nullptr}; }
};
template <>
struct FieldTraits<Transform*> {
  static constexpr FieldKind kind = FieldKind::ObjectRef;
  static Value get(const Transform* t) { return ref_path(t ? &t->game_object() : nullptr); }
  static std::string set(Transform*& out, const Value& v, const RefResolver& r) {
    // Resolved into a local first, so a failed lookup leaves the field untouched.
    GameObject* o = nullptr;
    auto e = set_object_ref(o, v, r);
    if (e.empty()) out = o ? &o->transform() : nullptr;
    return e;
  }
  static RefTarget target(Transform* t) { return {t ? &t->game_object() : nullptr, nullptr, nullptr}; }
};
template <class C>
struct FieldTraits<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr FieldKind kind = FieldKind::ComponentRef;
  static Value get(const C* c) { return ref_path(c ? &c->game_object() : nullptr); }
  static std::string set(C*& out, const Value& v, const RefResolver& r) {
    GameObject* o = nullptr;
    if (auto e = set_object_ref(o, v, r); !e.empty()) return e;
    // A null object clears the reference and is no fault; it has to be dealt with before
    // get_component is called through it.
    if (!o) {
      out = nullptr;
      return {};
    }
    C* c = o->get_component<C>();
    if (!c) return "object \"" + o->path() + "\" has no " + Registry::instance().name_of(typeid(C));
    out = c;
    return {};
  }
  static RefTarget target(C* c) { return {c ? &c->game_object() : nullptr, c, nullptr}; }
};
// Has no `set`, because an Asset* does not say which kind it takes; bind calls set_asset_ref with
// the kind from the options instead.
template <>
struct FieldTraits<Asset*> {
  static constexpr FieldKind kind = FieldKind::AssetRef;
  static Value get(const Asset* a) { return a ? Value(a->name) : Value(); }
  static RefTarget target(Asset* a) { return {nullptr, nullptr, a}; }
};
// Supplies only the kind. Reading and writing sit in the vector overload of bind, which works
// through the element's traits.
template <class X>
struct FieldTraits<std::vector<X>> {
  using Elem = FieldTraits<X>;
  static constexpr FieldKind kind = Elem::kind;
};

std::string set_asset_ref(Asset*& out, const Value& v, const RefResolver& r, const std::string& kind);

// ---- describing a type

struct FieldOptions {
  bool required = false;
  std::string asset_kind;  // for asset references
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& field(const char* name, M T::*member, FieldOptions options = {}) {
    FieldInfo fi;
    fi.name = name;
    fi.kind = FieldTraits<M>::kind;
    fi.required = options.required;
    fi.target = options.asset_kind;
    // Must run before the move below, as it puts the closures into `fi`.
    bind(fi, member, options.asset_kind);
    info_.fields.push_back(std::move(fi));
    return *this;
  }
  // A reference the scene must fill.
  template <class M>
  TypeBuilder& required(const char* name, M T::*member) {
    return field(name, member, FieldOptions{true, {}});
  }
  template <class M>
  TypeBuilder& asset(const char* name, M T::*member, const char* kind) {
    return field(name, member, FieldOptions{false, kind});
  }

  // A read-only value worked out from the component (for scripts and the dump).
  TypeBuilder& computed(const char* name, Value (*get)(const T&)) {
    FieldInfo fi;
    fi.name = name;
    // Stays String whatever `get` returns, so a reader should go by the Value itself.
    fi.kind = FieldKind::String;
    fi.get = [get](const Component& c) { return get(static_cast<const T&>(c)); };
    fi.set = [n = std::string(name)](Component&, const Value&, const RefResolver&) {
      return "\"" + n + "\" is worked out and cannot be set";
    };
    info_.fields.push_back(std::move(fi));
    return *this;
  }

  TypeBuilder& handler(const char* name, void (T::*fn)()) {
    info_.handlers.push_back({name, false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  // The signature of `fn` picks between this overload and the one above, and takes_int records
  // which it was.
  TypeBuilder& handler(const char* name, void (T::*fn)(int)) {
    info_.handlers.push_back({name, true, [fn](Component& c, int v) { (static_cast<T&>(c).*fn)(v); }});
    return *this;
  }

  template <class M>
  TypeBuilder& shared(const char* name, M* value) {
    SharedInfo s;
    s.type = info_.name;
    s.name = name;
    s.get = [value] { return FieldTraits<M>::get(*value); };
    // There is no scene to look in when a class-level value is set, hence no_refs.
    s.set = [value](const Value& v) { return FieldTraits<M>::set(*value, v, no_refs()); };
    // Gives zero, false or an empty text, not the variable's initial value: a static that starts
    // at 5 goes back to 0.
    s.reset = [value] { *value = M{}; };
    // The key has to be taken before `s` is moved away on the next line.
    info_.shared.push_back(s.key());
    Registry::instance().add_shared(std::move(s));
    return *this;
  }

 private:
  // Serves members that are not vectors; for a vector the overload below is more specialized and
  // wins.
  template <class M>
  static void bind(FieldInfo& fi, M T::*member, const std::string& asset_kind) {
    using Tr = FieldTraits<M>;
    fi.get = [member](const Component& c) { return Tr::get(static_cast<const T&>(c).*member); };
    fi.set = [member, asset_kind](Component& c, const Value& v, const RefResolver& r) {
      if constexpr (std::is_same_v<M, Asset*>)
        return set_asset_ref(static_cast<T&>(c).*member, v, r, asset_kind);
      else
        return Tr::set(static_cast<T&>(c).*member, v, r);
    };
    // `ref` is filled only when the traits have `target`, as the pointer types do. For other types
    // it stays empty, and calling an empty std::function throws, so test is_ref() first.
    if constexpr (requires(M m) { Tr::target(m); })
      fi.ref = [member](const Component& c, int) { return Tr::target(static_cast<const T&>(c).*member); };
  }

  template <class X>
  static void bind(FieldInfo& fi, std::vector<X> T::*member, const std::string& asset_kind) {
    using Tr = FieldTraits<X>;
    fi.array = true;
    fi.get = [member](const Component& c) {
      Value::Array out;
      for (const X& x : static_cast<const T&>(c).*member) out.push_back(Tr::get(x));
      return Value(std::move(out));
    };
    fi.set = [member, asset_kind](Component& c, const Value& v, const RefResolver& r) -> std::string {
      if (!v.is_array()) return wrong_type("an array", v);
      // Elements go into a separate vector that is moved in at the end, so one bad element leaves
      // the field as it was. For an int array, [3, "x"] fails with "element 1: ..." and the 3 is
      // not kept. An empty array empties the field.
      std::vector<X> items(v.as_array().size());
      for (std::size_t i = 0; i < items.size(); ++i) {
        std::string e;
        if constexpr (std::is_same_v<X, Asset*>)
          e = set_asset_ref(items[i], v.as_array()[i], r, asset_kind);
        else
          e = Tr::set(items[i], v.as_array()[i], r);
        if (!e.empty()) return "element " + std::to_string(i) + ": " + e;
      }
      static_cast<T&>(c).*member = std::move(items);
      return {};
    };
    if constexpr (requires(X x) { Tr::target(x); })
      fi.ref = [member](const Component& c, int index) -> RefTarget {
        const auto& items = static_cast<const T&>(c).*member;
        // An index of -1 or one past the end gives an empty RefTarget.
        if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return {};
        return Tr::target(items[static_cast<std::size_t>(index)]);
      };
  }

  TypeInfo& info_;
};

template <class T>
struct Registrar {
  Registrar(const char* name, void (*describe)(TypeBuilder<T>&)) {
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    // Needs T to have a default constructor; all other state arrives later through the field
    // setters.
    info.create = [] { return std::make_unique<T>(); };
    // Added with its name already set, because TypeBuilder::shared reads that name to form its
    // keys.
    TypeInfo& added = Registry::instance().add(std::move(info));
    TypeBuilder<T> builder(added);
    describe(builder);
  }
};

}  // namespace sd

// Registers a component type under its class name; the block that follows describes it
// through `f`.
#define SD_COMPONENT(Type)                                                         \
  static void sd_describe_##Type(::sd::TypeBuilder<Type>& f);                      \
  [[maybe_unused]] static const ::sd::Registrar<Type> sd_registrar_##Type(#Type, \
                                                                          &sd_describe_##Type); \
  static void sd_describe_##Type([[maybe_unused]] ::sd::TypeBuilder<Type>& f)
