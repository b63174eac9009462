/*
 * Flattens the scene into one list and passes it through separate checks that append to a shared
 * result, so findings come out grouped by check: paths, levels, intro flights, then tags. Checking
 * goes on after a finding, and an empty result means that no check had anything to report. The
 * path check alone starts from the roots, because it compares siblings; the others work on the
 * flat list.
 */
#include "game/check/scene_checks.h"

#include <map>
#include <set>
#include <string>

#include "game/check/handled_tags.h"
#include "game/check/level_checks.h"
#include "game/check/scene_refs.h"
#include "platform/core/game_object.h"
#include "platform/scene/registry.h"

namespace game::check {

namespace {

// Two siblings of one name: a reference by path finds only the first.
void check_paths(const std::vector<sd::GameObject*>& siblings, std::vector<Finding>& out) {
  std::map<std::string, int> seen;
  // Testing for exactly 2 gives one finding per name, however many siblings share it.
  for (const sd::GameObject* o : siblings)
    if (++seen[o->name()] == 2)
      out.push_back({o->path(), "two objects share this path; a reference finds only the first"});
  // Names are compared only within one parent's children, so the same name under two different
  // parents is fine. The recursion ends at objects without children.
  for (sd::GameObject* o : siblings) {
    std::vector<sd::GameObject*> kids;
    for (sd::Transform* t : o->transform().children()) kids.push_back(&t->game_object());
    check_paths(kids, out);
  }
}

void check_intro_flights(const std::vector<sd::GameObject*>& objects, std::vector<Finding>& out) {
  for (const sd::Component* s : components_named(objects, "start")) {
    // An unknown or non-array Way field also gives 0 and is reported as empty.
    const int n = array_size(*s, "Way");
    if (n == 0) out.push_back({s->game_object().path(), "an intro flight without waypoints: start.Way is empty"});
    for (int i = 0; i < n; ++i)
      if (!ref(*s, "Way", i))
        out.push_back({s->game_object().path(),
                       "an intro flight with a missing waypoint: " + field_place(*s, "Way", i) + " is not set"});
  }
}

// Components that take a tag as data ("other_tag") handle that tag too.
std::set<std::string> tags_named_by_components(const std::vector<sd::GameObject*>& objects) {
  std::set<std::string> tags;
  for (const sd::GameObject* o : objects)
    for (const auto& c : o->components()) {
      const sd::TypeInfo* type = sd::Registry::instance().type_of(*c);
      // Unregistered components have no field list to read, so they add no tags.
      if (!type) continue;
      for (const sd::FieldInfo& f : type->fields) {
        // The length test keeps out a field named just "_tag", while "tag" and "other_tag" both
        // count.
        const bool tag_field = f.name == "tag" || (f.name.size() > 4 && f.name.ends_with("_tag"));
        if (f.kind != sd::FieldKind::String || f.array || !tag_field) continue;
        const sd::Value v = f.get(*c);
        if (v.is_string()) tags.insert(v.as_string());
      }
    }
  return tags;
}

void check_tags(const std::vector<sd::GameObject*>& objects, std::vector<Finding>& out) {
  // Collected from the whole scene first, so a tag counts as handled even when the component
  // naming it comes later in scene order.
  const std::set<std::string> by_data = tags_named_by_components(objects);
  for (const sd::GameObject* o : objects) {
    const std::string& tag = o->tag();
    if (is_handled_tag(tag) || by_data.count(tag)) continue;
    std::string message = "tag \"" + tag + "\" is handled by no component";
    // The match in handled_tags is case-sensitive, so "Coin" is reported with the hint ("coin"?),
    // while a tag with no near match gets no hint.
    if (const std::string_view like = handled_tag_like(tag); !like.empty())
      message += " (\"" + std::string(like) + "\"?)";
    out.push_back({o->path(), message});
  }
}

}  // namespace

std::vector<Finding> check_scene(const std::vector<sd::GameObject*>& roots) {
  std::vector<sd::GameObject*> objects;
  for (sd::GameObject* r : roots)
    for (sd::GameObject* o : subtree(*r)) objects.push_back(o);
  std::vector<Finding> out;
  check_paths(roots, out);
  check_levels(objects, out);
  check_intro_flights(objects, out);
  check_tags(objects, out);
  return out;
}

}  // namespace game::check
