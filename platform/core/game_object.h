#pragma once
// A scene object: a name, a tag, a transform, components and children.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace sd {

class World;

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Runs on_enable / on_disable of the components (children included) whose state changes,
  // before it returns. Hiding an object stops the timed sequences of its components.
  void set_active(bool active);

  GameObject* parent() const;
  // Path of names from the scene root: "Canvas/main_panel".
  std::string path() const;

  template <class T, class... Args>
  T& add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  void add_component(std::unique_ptr<Component> c) { attach(std::move(c)); }

  template <class T>
  T* get_component() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* get_component_in_children() const {
    if (auto* t = get_component<T>()) return t;
    for (const Transform* child : transform_.children())
      if (auto* t = child->game_object().get_component_in_children<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // True once it has left the world (destroyed, or its scene unloaded); it is freed soon after.
  bool destroyed() const { return destroyed_; }

 private:
  friend class World;      // objects enter and leave the world
  friend class Transform;  // the parent changed
  friend class Component;  // a component goes live only in the world
  bool in_world() const { return in_world_; }
  void hierarchy_changed();
  void enter_world();
  void leave_world();
  void refresh_active_state();
  void attach(std::unique_ptr<Component> c);
  void set_active_in_hierarchy(bool value);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool in_world_ = false;
  bool destroyed_ = false;
};

}  // namespace sd

template <class T>
T* sd::Component::get_component() const {
  return owner_->get_component<T>();
}
