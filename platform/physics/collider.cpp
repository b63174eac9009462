/*
 * Enabling a collider registers it with the world's PhysicsWorld, and disabling or destroying it
 * takes it out through the pointer kept from enabling. The blocks at the end bind field names to
 * each shape's members.
 */
#include "platform/physics/collider.h"

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/registry.h"

namespace sd {

bool Collider::compare_tag(std::string_view tag) const { return game_object().compare_tag(tag); }

// The nearest live body wins, and a disabled one is passed over: with it on this object and an
// enabled one on the parent, the parent's is returned.
Rigidbody* Collider::attached_rigidbody() const {
  for (const GameObject* o = &game_object(); o; o = o->parent())
    for (const auto& c : o->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->is_active_and_enabled()) return rb;
  return nullptr;
}

void Collider::on_enable() {
  physics = world().system<PhysicsWorld>();
  if (physics) physics->add_collider(*this);
}

void Collider::on_disable() {
  // A zero id means there is no registration to remove.
  if (physics && physics_id) physics->remove_collider(*this);
}

// Covers a collider destroyed while still registered, which would leave PhysicsWorld a dangling
// pointer.
Collider::~Collider() {
  if (physics && physics_id) physics->remove_collider(*this);
}

}  // namespace sd

using sd::BoxCollider;
using sd::SphereCollider;
using sd::Vec3;
using sd::WedgeCollider;

SD_COMPONENT(BoxCollider) {
  f.field<Vec3>("center", &BoxCollider::center);
  f.field("size", &BoxCollider::size);
  f.field<bool>("is_trigger", &BoxCollider::is_trigger);
}

SD_COMPONENT(SphereCollider) {
  f.field<Vec3>("center", &SphereCollider::center);
  f.field("radius", &SphereCollider::radius);
  f.field<bool>("is_trigger", &SphereCollider::is_trigger);
}

SD_COMPONENT(WedgeCollider) {
  f.field<Vec3>("center", &WedgeCollider::center);
  f.field("size", &WedgeCollider::size);
  f.field<bool>("is_trigger", &WedgeCollider::is_trigger);
}
