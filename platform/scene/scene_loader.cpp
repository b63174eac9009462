/*
 * Builds live objects from a scene's JSON in stages. expand turns prefab and layout nodes into
 * plain ones, create makes the GameObjects and attaches their components, and assign_fields fills
 * the fields once the whole tree exists, so a reference can name something further down the
 * document. Faults are collected and work goes on where it can, so one run can report several;
 * build_scene then drops the objects if there was even one. The text and file entry points parse
 * first and take the same route, while the scene list is read on its own.
 */
#include "platform/scene/scene_loader.h"

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/core/world.h"
#include "platform/scene/file_cache.h"
#include "platform/scene/json_io.h"
#include "platform/scene/layout_builder.h"
#include "platform/scene/registry.h"

namespace sd {

namespace {

// Counts prefabs inside prefabs, not levels of children. A chain may open prefabs at depths 0 to
// 15 and is refused at 16, which is what ends a prefab that contains itself.
constexpr int kMaxPrefabDepth = 16;
// Marks the root of a prefab's copy, so references inside it look there first.
constexpr const char* kPrefabRootKey = "\x01prefab-root";

// Returns the first match, or null when there is none or `object` is no object. The pointer goes
// into the object's own storage, so do not hold it while keys are added.
Value* member(Value& object, const std::string& key) {
  if (!object.is_object()) return nullptr;
  for (auto& [k, v] : object.as_object())
    if (k == key) return &v;
  return nullptr;
}

// `object` must be an object. `init` is used only when the key is absent, so assigning to the
// result means "replace or add".
Value& member_or_add(Value& object, const std::string& key, Value init) {
  if (Value* v = member(object, key)) return *v;
  object.as_object().emplace_back(key, std::move(init));
  return object.as_object().back().second;
}

// Gives a path name to a node that is not expanded yet: {"prefab": "coin"} without a name is
// called "coin".
std::string node_name(const Value& node) {
  const Value* n = node.find("name");
  if (n && n->is_string()) return n->as_string();
  const Value* p = node.find("prefab");
  return p && p->is_string() ? p->as_string() : std::string("?");
}

// A failed parse is a value too, carrying its message, so it goes through the cache in the same
// form as a good one.
struct ParsedPrefab {
  bool ok = false;
  Value doc;
  std::string error;
};

// A local static outlives the single Builder, so successive scene builds share the cache.
FileCache<ParsedPrefab>& parsed_prefabs() {
  static FileCache<ParsedPrefab> cache;
  return cache;
}

// Serves one build and writes into the caller's SceneBuild. As a resolver it sees only the objects
// under that build's roots.
class Builder final : public RefResolver {
 public:
  Builder(World& world, std::string file, SceneBuild& out) : world_(world), file_(std::move(file)), out_(out) {}

  void build(const Value& doc) {
    if (!doc.is_object()) return fail("", "", "expected a scene object with \"objects\"");
    for (const auto& [k, v] : doc.as_object()) {
      if (k == "objects") {
        if (!v.is_array()) return fail("", "objects", "expected an array of objects");
      } else if (k == "sky") {
        if (!v.is_string()) {
          fail("", "sky", wrong_type("a sky material name", v));
        } else if (!world_.assets().find("sky", v.as_string())) {
          fail("", "sky", "no sky named \"" + v.as_string() + "\"");
        } else {
          out_.sky = v.as_string();
        }
      } else if (k != "scene") {
        fail("", k, "unknown key");
      }
    }
    // A document without "objects" gives an empty scene and no error.
    const Value* objects = doc.find("objects");
    if (!objects || !objects->is_array()) return;
    for (const Value& node : objects->as_array()) {
      Value expanded = expand(node, node_name(node), 0);
      if (GameObject* o = create(expanded, nullptr, "")) out_.roots.push_back(o);
    }
    // Has to wait for the loop to finish: object() searches out_.roots, and a root enters that
    // list only after its whole tree is created.
    for (const auto& p : pending_) assign_fields(p);
  }

  GameObject* object(const std::string& path) const override {
    // "Canvas/Panel/Title" splits into the root name "Canvas" and the rest "Panel/Title", which is
    // searched below that root. If several roots share the name, a failed search moves on to the
    // next one; without a slash the first root wins.
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (GameObject* r : out_.roots) {
      if (r->name() != head) continue;
      if (slash == std::string::npos) return r;
      if (Transform* t = r->transform().find(std::string_view(path).substr(slash + 1))) return &t->game_object();
    }
    return nullptr;
  }
  Asset* asset(std::string_view kind, const std::string& name) const override { return world_.assets().find(kind, name); }

 private:
  // The component belongs to its GameObject, so the pointer holds while out_.objects is kept.
  // `fields` is a copy, because the expanded node is gone once its root has been created.
  struct Pending {
    Component* component;
    const TypeInfo* type;
    Value fields;
    std::string path;
    std::string prefab_root;  // path of the prefab copy the component came from, if any
  };

  // Inside a prefab's copy a path names the copy's own objects first.
  class ScopedResolver final : public RefResolver {
   public:
    // Keeps references to both arguments, so it must not outlive them; assign_fields uses it only
    // as a temporary.
    ScopedResolver(const Builder& b, const std::string& base) : b_(b), base_(base) {}
    GameObject* object(const std::string& path) const override {
      // With base "Level/Shop", "Icon" is tried as "Level/Shop/Icon" and then as a path from the
      // scene's roots, so an object in the copy hides a root of the same name.
      if (!base_.empty())
        if (GameObject* o = b_.object(base_ + "/" + path)) return o;
      return b_.object(path);
    }
    Asset* asset(std::string_view kind, const std::string& name) const override { return b_.asset(kind, name); }

   private:
    const Builder& b_;
    const std::string& base_;
  };

  // Joins file, path, field and message with ": ", leaving out empty parts, and lets the build
  // continue. The unsigned cast protects UTF-8 text: where char is signed its bytes are negative
  // and would count as below 0x20.
  void fail(const std::string& path, const std::string& field, const std::string& message) {
    std::string line = file_ + ": ";
    if (!path.empty()) line += path + ": ";
    if (!field.empty()) line += field + ": ";
    line += message;
    // Names and keys come from the file and may hold a line break; a fault stays one line.
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    out_.errors.push_back(std::move(line));
  }

  // ---- prefabs: plain JSON templates merged with the instance's overrides

  const Value* prefab(const std::string& name, const std::string& path) {
    // A damaged file is reported once, not once for every copy of it.
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second ? &it->second->doc : nullptr;
    const auto file = (std::filesystem::path(world_.assets_dir()) / "prefabs" / (name + ".json")).string();
    std::error_code ec;  // a name too long for a file name names no prefab either
    // A missing file is not remembered in prefabs_, so each copy that names it gets an error with
    // its own path, unlike the damaged files below.
    if (!std::filesystem::is_regular_file(file, ec)) {
      fail(path, "prefab", "no prefab \"" + name + "\" (" + file + ")");
      return nullptr;
    }
    std::string text, err;
    if (!read_text_file(file, text, err)) {
      out_.errors.push_back(err);
      prefabs_.emplace(name, nullptr);
      return nullptr;
    }
    auto parsed = parsed_prefabs().get(file, std::move(text), [&](const std::string& t) {
      ParsedPrefab p;
      p.ok = parse_json(t, file, p.doc, p.error);
      return p;
    });
    if (!parsed->ok) {
      out_.errors.push_back(parsed->error);
      prefabs_.emplace(name, nullptr);
      return nullptr;
    }
    if (!parsed->doc.is_object()) {
      fail(path, "prefab", file + " is not an object");
      prefabs_.emplace(name, nullptr);
      return nullptr;
    }
    // The pointer stays good for the Builder's lifetime, since the map's shared_ptr keeps the
    // document alive.
    return &prefabs_.emplace(name, std::move(parsed)).first->second->doc;
  }

  // Takes the node by value and moves its parts along: a deep scene is copied once, not once
  // for every level it nests.
  Value expand(Value node, const std::string& path, int depth) {
    if (!node.is_object()) return node;
    // Comes before the prefab check, so a node with both keys is laid out first. The result is
    // expanded again because it may name prefabs, which relies on it no longer holding a "layout"
    // key.
    if (node.find("layout")) {
      std::vector<std::string> errors;
      Value laid = expand_layout(node, world_.assets_dir(), errors);
      for (const auto& e : errors) fail(path, "", e);
      if (errors.empty()) return expand(std::move(laid), path, depth);
      // Remembered so that references to this object are not reported as well.
      broken_.push_back(path);
      return Value();
    }
    if (const Value* p = node.find("prefab")) {
      if (!p->is_string()) {
        fail(path, "prefab", wrong_type("a prefab name", *p));
        return Value();
      }
      if (depth >= kMaxPrefabDepth) {
        fail(path, "prefab", "prefabs nest too deep (a prefab that contains itself?)");
        return Value();
      }
      const Value* base = prefab(p->as_string(), path);
      if (!base) {
        broken_.push_back(path);
        return Value();
      }
      // `*base` is copied into the by-value parameter, so overrides never touch the shared
      // template. Expanding first lets them reach children that come from nested prefabs.
      Value result = expand(*base, path, depth + 1);
      if (result.is_null()) return result;
      apply_override(result, node, path, depth);
      // An instance of a prefab that is itself an instance already has the mark, and keeps just
      // the one.
      member_or_add(result, kPrefabRootKey, Value(true));
      return result;
    }
    if (Value* children = member(node, "children"); children && children->is_array()) {
      for (Value& c : children->as_array()) {
        // The name must be read before `c` is moved from on the next line.
        const std::string child_path = path + "/" + node_name(c);
        c = expand(std::move(c), child_path, depth);
      }
    }
    return node;
  }

  // Lays an instance over its expanded template, key by key in order: components merge by type,
  // children are appended, "overrides" reaches down to named descendants, and other keys replace
  // the template's value. A "components" or "children" that is no array also replaces it, and
  // create reports that later.
  void apply_override(Value& target, const Value& over, const std::string& path, int depth) {
    for (const auto& [k, v] : over.as_object()) {
      // Copying this key would make create report it as unknown.
      if (k == "prefab") continue;
      if (k == "components" && v.is_array()) {
        Value& comps = member_or_add(target, "components", Value(Value::Array{}));
        for (const Value& c : v.as_array()) merge_component(comps, c);
      } else if (k == "children" && v.is_array()) {
        Value& kids = member_or_add(target, "children", Value(Value::Array{}));
        // The template has been expanded by now and is not visited again, so added children must
        // be expanded here.
        for (const Value& c : v.as_array()) kids.as_array().push_back(expand(c, path + "/" + node_name(c), depth));
      } else if (k == "overrides" && v.is_object()) {
        for (const auto& [child_path, child_over] : v.as_object()) {
          // Looks in the tree as merged so far, so children added by an earlier "children" key can
          // be found too.
          Value* child = descendant(target, child_path);
          if (!child || !child_over.is_object())
            fail(path, "overrides", "no child \"" + child_path + "\" in the prefab");
          else
            apply_override(*child, child_over, path + "/" + child_path, depth);
        }
      } else {
        member_or_add(target, k, Value()) = v;
      }
    }
  }

  // Changes only the fields the override names: {"type": "coin", "value": 1, "speed": 2} overlaid
  // with {"type": "coin", "value": 5} keeps speed 2. If the template has the type twice, the first
  // one takes the change.
  static void merge_component(Value& comps, const Value& c) {
    const Value* type = c.find("type");
    if (type && comps.is_array()) {
      for (Value& existing : comps.as_array()) {
        const Value* t = existing.find("type");
        if (t && *t == *type && existing.is_object() && c.is_object()) {
          for (const auto& [k, v] : c.as_object()) member_or_add(existing, k, Value()) = v;
          return;
        }
      }
    }
    // Also reached by a component without a type, which add_component then reports.
    comps.as_array().push_back(c);
  }

  static Value* descendant(Value& node, const std::string& path) {
    Value* at = &node;
    std::size_t start = 0;
    // "Panel/Title" yields "Panel" at start 0 and "Title" at start 6. The <= lets a trailing slash
    // produce an empty last part, which is looked up like the others instead of being ignored.
    while (start <= path.size()) {
      const auto slash = path.find('/', start);
      const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      Value* kids = member(*at, "children");
      Value* next = nullptr;
      if (kids && kids->is_array())
        for (Value& k : kids->as_array())
          if (node_name(k) == part) {
            next = &k;
            break;
          }
      if (!next) return nullptr;
      at = next;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return at;
  }

  // ---- objects and components

  bool read_vec3(const Value& node, const char* key, const std::string& path, Vec3& out) {
    // False covers both an absent key and a bad value; only the bad value is reported, and in both
    // cases create leaves the transform's default.
    const Value* v = node.find(key);
    if (!v) return false;
    if (auto e = FieldTraits<Vec3>::set(out, *v, no_refs()); !e.empty()) {
      fail(path, key, e);
      return false;
    }
    return true;
  }

  GameObject* create(const Value& node, GameObject* parent, const std::string& parent_path,
                     const std::string& prefab_root = {}) {
    if (node.is_null()) return nullptr;  // a prefab that failed, already reported
    if (!node.is_object()) {
      fail(parent_path, "children", wrong_type("an object", node));
      return nullptr;
    }
    const Value* name = node.find("name");
    // A node with no usable name is still built, as "?", so faults further down its tree are
    // reported in the same run.
    const std::string display = name && name->is_string() ? name->as_string() : "?";
    const std::string path = parent_path.empty() ? display : parent_path + "/" + display;
    if (!name || !name->is_string() || name->as_string().empty()) fail(path, "name", "every object needs a name");
    // A slash separates the parts of a path, so no reference could name such an object.
    if (name && name->is_string() && name->as_string().find('/') != std::string::npos)
      fail(path, "name", "a name cannot hold '/'");

    // A marked node starts a new scope, and the others inherit their parent's. In nested prefabs
    // the innermost copy therefore wins.
    const std::string root = node.find(kPrefabRootKey) ? path : prefab_root;
    // out_.objects owns roots and children alike in one flat list. Growing it moves the
    // unique_ptrs, not the objects, so `o` stays valid through the recursion below.
    out_.objects.push_back(std::make_unique<GameObject>(world_, display));
    GameObject* o = out_.objects.back().get();
    if (parent) o->transform().set_parent(&parent->transform(), false);

    for (const auto& [k, v] : node.as_object()) {
      // These keys are read elsewhere; skipping them leaves the last branch to catch misspelt
      // ones.
      if (k == "name" || k == "position" || k == "rotation" || k == "scale" || k == "components" ||
          k == "children" || k == "overrides" || k == kPrefabRootKey)
        continue;
      if (k == "tag") {
        if (!v.is_string()) fail(path, k, wrong_type("a text", v));
        else o->set_tag(v.as_string());
      } else if (k == "active") {
        if (!v.is_bool()) fail(path, k, wrong_type("true or false", v));
        else o->set_active(v.as_bool());
      } else {
        fail(path, k, "unknown key");
      }
    }
    Vec3 v3;
    if (read_vec3(node, "position", path, v3)) o->transform().set_local_position(v3);
    if (read_vec3(node, "rotation", path, v3)) o->transform().set_local_rotation(Quat::euler(v3));
    if (read_vec3(node, "scale", path, v3)) o->transform().set_local_scale(v3);

    if (const Value* comps = node.find("components")) {
      if (!comps->is_array()) {
        fail(path, "components", wrong_type("an array", *comps));
      } else {
        for (const Value& c : comps->as_array()) add_component(*o, c, path, root);
      }
    }
    if (const Value* kids = node.find("children")) {
      if (!kids->is_array()) {
        fail(path, "children", wrong_type("an array", *kids));
      } else {
        for (const Value& k : kids->as_array()) create(k, o, path, root);
      }
    }
    return o;
  }

  void add_component(GameObject& o, const Value& c, const std::string& path, const std::string& prefab_root) {
    const Value* type = c.is_object() ? c.find("type") : nullptr;
    if (!type || !type->is_string()) {
      fail(path, "components", "every component needs a \"type\" text");
      return;
    }
    const TypeInfo* info = Registry::instance().find(type->as_string());
    if (!info) {
      fail(path, type->as_string(), "unknown component type");
      return;
    }
    auto comp = info->create();
    // Taken before ownership moves to the object, because the pending entry needs the address
    // later.
    Component* raw = comp.get();
    // Applied here and not with the other fields, so the component already has its state when it
    // is attached.
    if (const Value* en = c.find("enabled")) {
      if (!en->is_bool()) fail(path, info->name + ".enabled", wrong_type("true or false", *en));
      else raw->set_enabled(en->as_bool());
    }
    o.add_component(std::move(comp));
    pending_.push_back({raw, info, c, path, prefab_root});
  }

  void assign_fields(const Pending& p) {
    for (const auto& [k, v] : p.fields.as_object()) {
      if (k == "type" || k == "enabled") continue;
      const FieldInfo* f = p.type->field(k);
      const std::string where = p.type->name + "." + k;
      if (!f) {
        fail(p.path, where, "unknown field");
        continue;
      }
      // Catches a reference written as null; the loop at the end catches one that was left out.
      if (f->required && v.is_null()) {
        fail(p.path, where, "a required reference is missing");
        continue;
      }
      // Assignment is tried first, and only a failure is checked against the broken paths, so a
      // reference that resolves is never held back.
      if (auto e = f->set(*p.component, v, ScopedResolver(*this, p.prefab_root)); !e.empty() && !names_broken(v))
        fail(p.path, where, e);
    }
    for (const auto& f : p.type->fields)
      if (f.required && !p.fields.find(f.name)) fail(p.path, p.type->name + "." + f.name, "a required reference is missing");
  }

  // A reference into an object that could not be built is not a fault of its own: the
  // object's fault is already reported.
  bool names_broken(const Value& v) const {
    // One broken element silences the error for the whole array.
    if (v.is_array()) {
      for (const Value& e : v.as_array())
        if (names_broken(e)) return true;
      return false;
    }
    if (!v.is_string()) return false;
    const std::string& s = v.as_string();
    // With "Level/Shop" broken, "Level/Shop" and "Level/Shop/Icon" match. "Level/Shopkeeper" does
    // not, because the character after the prefix must be '/'.
    for (const auto& b : broken_)
      if (s == b || (s.size() > b.size() && s.compare(0, b.size(), b) == 0 && s[b.size()] == '/')) return true;
    return false;
  }

  World& world_;
  std::string file_;
  SceneBuild& out_;
  std::vector<std::string> broken_;  // paths of objects whose prefab or layout failed
  std::vector<Pending> pending_;
  std::map<std::string, std::shared_ptr<const ParsedPrefab>> prefabs_;  // null: damaged
};

}  // namespace

// On failure the result keeps its errors but holds no objects. The roots go first, as they are
// plain pointers into what `objects` owns.
SceneBuild build_scene(World& world, const std::string& label, const Value& doc) {
  SceneBuild out;
  Builder(world, label, out).build(doc);
  if (!out.errors.empty()) {
    out.roots.clear();
    out.objects.clear();  // nothing half-way
  }
  return out;
}

SceneBuild build_scene_text(World& world, const std::string& label, const std::string& text) {
  Value doc;
  std::string err;
  if (!parse_json(text, label, doc, err)) {
    SceneBuild out;
    out.errors.push_back(err);
    return out;
  }
  return build_scene(world, label, doc);
}

std::string scene_file_path(const std::string& assets_dir, const std::string& scene_name) {
  return (std::filesystem::path(assets_dir) / "scenes" / (scene_name + ".json")).string();
}

// The file path doubles as the label, so faults found while building begin with it.
SceneBuild load_scene_file(World& world, const std::string& scene_name) {
  const std::string path = scene_file_path(world.assets_dir(), scene_name);
  Value doc;
  std::string err;
  if (!read_json_file(path, doc, err)) {
    SceneBuild out;
    out.errors.push_back(err);
    return out;
  }
  return build_scene(world, path, doc);
}

std::vector<std::string> read_scene_list(const std::string& assets_dir, std::vector<std::string>& errors) {
  const auto path = (std::filesystem::path(assets_dir) / "scenes" / "scenes.json").string();
  std::vector<std::string> names;
  // A missing list is no error: the caller gets no names and `errors` is unchanged, which tells it
  // apart from a list that could not be read.
  if (!std::filesystem::exists(path)) return names;
  Value doc;
  std::string err;
  if (!read_json_file(path, doc, err)) {
    errors.push_back(err);
    return names;
  }
  const Value* list = doc.find("scenes");
  if (!list || !list->is_array()) {
    errors.push_back(path + ": scenes: expected an array of scene names");
    return names;
  }
  for (const Value& n : list->as_array()) {
    if (!n.is_string()) {
      errors.push_back(path + ": scenes: " + wrong_type("a scene name", n));
      // Drops the names read so far, so a list with a bad entry gives none instead of a part.
      return {};
    }
    names.push_back(n.as_string());
  }
  return names;
}

}  // namespace sd
