/*
 * Turns a scene node that names a layout into a node whose children include the level's objects.
 * expand_layout finds and reads the level file, layout_objects builds one object per piece, and
 * the result is cached by path and text. Faults are gathered as messages, and whatever could be
 * built is still returned.
 */
#include "platform/scene/layout_builder.h"

#include <filesystem>
#include <system_error>

#include "platform/scene/file_cache.h"
#include "platform/scene/json_io.h"
#include "platform/scene/layout_pieces.h"

namespace sd {

namespace {

// The errors are kept with the objects, so a level served from the cache reports its faults again.
struct BuiltLayout {
  bool parsed = false;  // false: the text is not JSON
  Value::Array objects;
  std::vector<std::string> errors;
};

// One cache for the whole program, created at the first call.
FileCache<BuiltLayout>& built_layouts() {
  static FileCache<BuiltLayout> cache;
  return cache;
}

}  // namespace

// "assets" and "city" give assets/levels/city.json.
std::string layout_file_path(const std::string& assets_dir, const std::string& name) {
  return (std::filesystem::path(assets_dir) / "levels" / (name + ".json")).string();
}

Value::Array layout_objects(const Value& layout, const std::string& label, std::vector<std::string>& errors) {
  Value::Array out;
  if (!layout.is_object()) {
    errors.push_back(label + ": expected a layout object with \"pieces\"");
    return out;
  }
  // A level's name and idea are for the people who read and make it.
  for (const auto& [k, v] : layout.as_object()) {
    if (k == "name" || k == "idea") {
      if (!v.is_string()) errors.push_back(label + ": " + k + ": expected a text");
    } else if (k != "pieces") {
      errors.push_back(label + ": " + k + ": unknown key");
    }
  }
  const Value* pieces = layout.find("pieces");
  if (!pieces || !pieces->is_array()) {
    errors.push_back(label + ": pieces: expected an array of pieces");
    return out;
  }
  const auto& list = pieces->as_array();
  // Shared by all the pieces of one level and fresh for each level.
  layout::Roads roads;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = label + ": pieces[" + std::to_string(i) + "]";
    std::string error;
    Value object = layout::build_piece(list[i], i, error, roads);
    if (!error.empty()) {
      // A faulty piece is left out and the rest are still built. The index is the place in the
      // file, so it stays right after a piece was dropped.
      errors.push_back(where + ": " + error);
      continue;
    }
    out.push_back(std::move(object));
  }
  return out;
}

Value expand_layout(const Value& node, const std::string& assets_dir, std::vector<std::string>& errors) {
  Value result(Value::Object{});
  const Value* name = node.find("layout");
  // Everything but the "layout" key is copied first, so each early return below still gives back
  // the node's own members.
  for (const auto& [k, v] : node.as_object())
    if (k != "layout") result.as_object().emplace_back(k, v);
  if (!name || !name->is_string() || name->as_string().empty()) {
    errors.push_back("layout: expected a layout name");
    return result;
  }
  const std::string path = layout_file_path(assets_dir, name->as_string());
  std::error_code ec;  // a name too long for a file name names no layout either
  if (!std::filesystem::is_regular_file(path, ec)) {
    errors.push_back("layout: no layout \"" + name->as_string() + "\" (" + path + ")");
    return result;
  }
  std::string text, err;
  if (!read_text_file(path, text, err)) {
    errors.push_back(err);
    return result;
  }
  // The function runs while the cache holds its lock, which is not recursive, so it must not use
  // built_layouts() itself.
  const auto built = built_layouts().get(path, std::move(text), [&](const std::string& t) {
    BuiltLayout b;
    Value doc;
    std::string parse_error;
    b.parsed = parse_json(t, path, doc, parse_error);
    if (b.parsed) b.objects = layout_objects(doc, path, b.errors);
    else b.errors.push_back(parse_error);
    return b;
  });
  errors.insert(errors.end(), built->errors.begin(), built->errors.end());
  // Only unparsable text stops here; a level with some bad pieces still adds its good ones.
  if (!built->parsed) return result;
  // Points into the result's member list, so no member may be added while it is in use.
  Value* children = nullptr;
  for (auto& [k, v] : result.as_object())
    if (k == "children") children = &v;
  if (!children) {
    result.as_object().emplace_back("children", Value(Value::Array{}));
    children = &result.as_object().back().second;
  }
  if (!children->is_array()) {
    errors.push_back("children: expected an array");
    return result;
  }
  // Copied, because the cached objects are shared with later expansions. They follow the node's
  // own children: 2 of its own and 3 from the level make 5.
  for (const Value& o : built->objects) children->as_array().push_back(o);
  return result;
}

}  // namespace sd
