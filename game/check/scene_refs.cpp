/*
 * Walks the object tree and reads component fields by name through the registry, giving the checks
 * plain lists and pointers. Lookups that fail yield null, 0 or an empty list instead of an error,
 * so a misspelt type or field name looks the same as an absent one. The pointers returned belong
 * to the scene.
 */
#include "game/check/scene_refs.h"

#include "platform/core/game_object.h"
#include "platform/scene/registry.h"

namespace game::check {

namespace {

// Puts each parent before its children, depth first, and does not look at active flags.
void collect(sd::GameObject& o, std::vector<sd::GameObject*>& out) {
  out.push_back(&o);
  for (const sd::Transform* child : o.transform().children()) collect(child->game_object(), out);
}

// Null when the component's type is not registered or has no such field.
const sd::FieldInfo* field_of(const sd::Component& c, std::string_view field) {
  const sd::TypeInfo* type = sd::Registry::instance().type_of(c);
  return type ? type->field(field) : nullptr;
}

}  // namespace

std::vector<sd::GameObject*> subtree(sd::GameObject& root) {
  std::vector<sd::GameObject*> out;
  collect(root, out);
  return out;
}

std::vector<sd::GameObject*> tagged(sd::GameObject& root, std::string_view tag) {
  std::vector<sd::GameObject*> out;
  for (sd::GameObject* o : subtree(root))
    if (o->compare_tag(tag)) out.push_back(o);
  return out;
}

std::vector<const sd::Component*> components_named(const std::vector<sd::GameObject*>& objects, std::string_view type) {
  const sd::TypeInfo* info = sd::Registry::instance().find(type);
  std::vector<const sd::Component*> out;
  if (!info) return out;
  for (const sd::GameObject* o : objects)
    for (const auto& c : o->components())
      if (std::type_index(typeid(*c)) == info->type) out.push_back(c.get());
  return out;
}

sd::GameObject* ref(const sd::Component& c, std::string_view field, int index) {
  const sd::FieldInfo* f = field_of(c, field);
  // A field that holds no object reference has no ref accessor and gives null.
  if (!f || !f->ref) return nullptr;
  return f->ref(c, index).object;
}

int array_size(const sd::Component& c, std::string_view field) {
  const sd::FieldInfo* f = field_of(c, field);
  if (!f || !f->array) return 0;
  const sd::Value v = f->get(c);
  return v.is_array() ? static_cast<int>(v.as_array().size()) : 0;
}

std::string field_place(const sd::Component& c, std::string_view field, int index) {
  std::string place =
      c.game_object().path() + " " + sd::Registry::instance().name_of(typeid(c)) + "." + std::string(field);
  // The default -1 marks a single field; index 0 still prints "[0]".
  if (index >= 0) place += "[" + std::to_string(index) + "]";
  return place;
}

}  // namespace game::check
