#pragma once
// The base of everything attached to a scene object.

#include "platform/core/sequence.h"

namespace sd {

class GameObject;
class Transform;
class World;
class Collider;
class Collision;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& game_object() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  // Runs on_enable / on_disable before it returns when the object is active.
  void set_enabled(bool enabled);
  bool is_active_and_enabled() const { return live_; }

  // Runs the sequence's first step at once; it then belongs to this component and ends
  // when the object is hidden or destroyed (not when the component is only disabled).
  SequenceHandle start_sequence(Sequence sequence);
  void stop_sequence(SequenceHandle handle);
  void stop_all_sequences();

  template <class T>
  T* get_component() const;

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_trigger_exit(Collider&) {}
  virtual void on_collision_enter(Collision&) {}
  virtual void on_collision_exit(Collision&) {}

 private:
  friend class GameObject;  // attaches it and tells it when it goes live
  friend class World;       // starts it
  void attach_to(GameObject& owner) { owner_ = &owner; }
  bool started() const { return started_; }
  void run_start();
  void refresh_live();

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // on_enable delivered and no on_disable since
};

}  // namespace sd

// Component::get_component<T>() is defined in game_object.h.
