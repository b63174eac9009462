/*
 * Keeps each object's effective active state in step with its ancestors and passes changes on to
 * its components. Activation, reparenting and removal all lead to set_active_in_hierarchy(), which
 * updates the components first and then the children. enter_world() only marks the subtree;
 * nothing goes live until the active state is refreshed.
 */
#include "platform/core/game_object.h"

#include "platform/core/world.h"

namespace sd {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::parent() const {
  return transform_.parent() ? &transform_.parent()->game_object() : nullptr;
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* at = parent(); at; at = at->parent()) p = at->name_ + "/" + p;
  return p;
}

void GameObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  if (in_world_) refresh_active_state();
}

void GameObject::hierarchy_changed() {
  if (!in_world_) return;
  world_->mark_order_dirty();
  refresh_active_state();
}

void GameObject::enter_world() {
  in_world_ = true;
  for (Transform* c : transform_.children()) c->game_object().enter_world();
}

void GameObject::leave_world() {
  // Set first, so a refresh from a callback cannot turn the object on again.
  destroyed_ = true;
  // Disables the whole active subtree before the first on_destroy() runs.
  set_active_in_hierarchy(false);
  for (auto& c : components_) c->on_destroy();
  for (Transform* c : transform_.children()) c->game_object().leave_world();
  in_world_ = false;
}

void GameObject::refresh_active_state() {
  const GameObject* p = parent();
  const bool should = in_world_ && !destroyed_ && active_self_ && (!p || p->active_in_hierarchy());
  set_active_in_hierarchy(should);
}

void GameObject::set_active_in_hierarchy(bool value) {
  const bool changed = active_in_hierarchy_ != value;
  // Stored before the callbacks, because refresh_live() reads it through the owner.
  active_in_hierarchy_ = value;
  if (changed || value) {
    // Callbacks may add components; index rather than iterate.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      c->refresh_live();
      // Also needed for disabled components: their sequences may still run, and they get no
      // on_disable() here.
      if (!value) world_->scheduler().stop_owned_by(c);
    }
  }
  if (!changed) return;
  const std::vector<Transform*> children = transform_.children();  // callbacks may reparent
  for (Transform* child : children) child->game_object().refresh_active_state();
}

void GameObject::attach(std::unique_ptr<Component> c) {
  c->attach_to(*this);
  // Taken before the move, which leaves c empty.
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (in_world_) {
    world_->mark_order_dirty();
    raw->refresh_live();
  }
}

}  // namespace sd
