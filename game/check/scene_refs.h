#pragma once
// Reading a built scene by the game's own type and field names, through the component
// registry, so that the checks need no component's header.

#include <string>
#include <string_view>
#include <vector>

namespace sd {
class Component;
class GameObject;
}  // namespace sd

namespace game::check {

// `root` and everything below it, in scene order, hidden objects too.
std::vector<sd::GameObject*> subtree(sd::GameObject& root);
std::vector<sd::GameObject*> tagged(sd::GameObject& root, std::string_view tag);
// Every component of the registered type `type` on these objects.
std::vector<const sd::Component*> components_named(const std::vector<sd::GameObject*>& objects, std::string_view type);

// The object a reference field names (element `index` of an array field); null when the field
// is unknown, empty or shorter.
sd::GameObject* ref(const sd::Component& c, std::string_view field, int index = -1);
// Elements of an array field; 0 for an unknown field.
int array_size(const sd::Component& c, std::string_view field);
// "car1/car gameplay.level7", "car1/car boost.Way[3]": where a reference is set.
std::string field_place(const sd::Component& c, std::string_view field, int index = -1);

}  // namespace game::check
