/*
 * Mirrors the colliders and rigid bodies of one world in a Bullet world, steps it at a fixed rate
 * and turns its contacts into enter and exit events. Changes to structure are first marked with
 * flags such as structure_dirty, and sync_structure then rebuilds shapes, bodies and the watch
 * list together. A frame enters through fixed_phase, which polls the components once and then runs
 * step_once as often as the saved time allows. Each step reads transforms, runs Bullet, writes
 * poses back, compares contact pairs with the last step and calls the handlers. Records keep the
 * last transform revision they saw, which tells outside writes from the physics' own.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/physics/detail/physics_internal.h"

namespace sd {

using namespace physics_detail;

namespace {

std::unique_ptr<WorldSystem> make_physics(World& w) { return std::make_unique<PhysicsWorld>(w); }
// The comma expression calls the registration during static initialisation and then yields true;
// the bool exists just to carry that call.
[[maybe_unused]] const bool g_registered = (register_world_system(&make_physics), true);

// Pairs objects by group and mask, and never an object with another part of its own body.
class Filter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // A callback set on the pair cache replaces Bullet's own group and mask test, so it is
    // repeated here. Both directions must agree, and a body with group 0 and mask 0 pairs with
    // nothing.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const auto* t0 = static_cast<const ObjTag*>(o0->getUserPointer());
    const auto* t1 = static_cast<const ObjTag*>(o1->getUserPointer());
    // Static colliders have a null body in their tag, so two of them don't count as parts of one
    // body.
    return !(t0 && t1 && t0->body && t0->body == t1->body);
  }
};

Vec3 abs3(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

std::unique_ptr<btCollisionShape> make_shape(const ShapeDesc& desc, Vec3 object_scale) {
  const Vec3 s = abs3(object_scale);
  // Lower limit for sphere radii and box half extents, so a size or scale of zero still gives a
  // shape with volume.
  constexpr float kMin = 1e-3f;
  switch (desc.kind) {
    case ShapeDesc::Kind::Sphere: {
      // A sphere can't be stretched, so the largest axis decides: size.x 0.5 under scale (1, 3, 2)
      // gives radius 1.5.
      const float r = std::max(kMin, std::fabs(desc.size.x) * std::max({s.x, s.y, s.z}));
      return std::make_unique<btSphereShape>(r);
    }
    case ShapeDesc::Kind::Wedge: {
      // The size is a full extent, hence the half. The six points form a prism with a flat bottom
      // at -h.y and one top edge at +h.z, so the slope climbs towards +z.
      const Vec3 h = abs3(scale(desc.size, s)) * 0.5f;
      auto hull = std::make_unique<btConvexHullShape>();
      const float xs[2] = {-h.x, h.x};
      for (float x : xs) {
        hull->addPoint(btVector3(x, -h.y, -h.z), false);
        hull->addPoint(btVector3(x, -h.y, h.z), false);
        hull->addPoint(btVector3(x, h.y, h.z), false);
      }
      // The points were added without updating the bounds, so this call has to follow the last of
      // them.
      hull->recalcLocalAabb();
      hull->setMargin(std::min(0.01f, 0.2f * std::min({h.x, h.y, h.z})));
      hull->initializePolyhedralFeatures();
      return hull;
    }
    case ShapeDesc::Kind::Box:
    default: {
      // Half extents from the full size: (2, 0.1, 2) at scale 1 gives (1, 0.05, 1), and the margin
      // below becomes 0.2 * 0.05 = 0.01 instead of 0.04.
      Vec3 h = abs3(scale(desc.size, s)) * 0.5f;
      h = {std::max(h.x, kMin), std::max(h.y, kMin), std::max(h.z, kMin)};
      auto box = std::make_unique<btBoxShape>(bt(h));
      // Bullet keeps the margin inside a box; a thin pad needs a thinner one.
      box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
      return box;
    }
  }
}

// Takes rotation and position alone; scale is built into the shapes, since a Bullet pose is meant
// to be rigid.
btTransform pose_of(const Transform& t) { return btTransform(bt(t.rotation()), bt(t.position())); }

// The centre is a local point, so it goes through the whole transform and turns with the object
// instead of being added to its position.
btTransform collider_pose(const Collider& c, const ShapeDesc& desc) {
  const Transform& t = c.transform();
  return btTransform(bt(t.rotation()), bt(t.transform_point(desc.center)));
}

bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

}  // namespace

// ---------------------------------------------------------------- Impl

PhysicsWorld::Impl::Impl(World& w) : world(w) {
  // Bullet's pools are laid out in full when made (4096 of each by default: some 4 MB a world);
  // past the pool it allocates as it goes, so a game's few hundred contacts need far less.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 512;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  // The world borrows these four objects by raw pointer, so they must outlive it.
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  dynamics->setGravity(btVector3(0, -9.81f, 0));
  // Statics are re-boxed by hand when they move.
  dynamics->setForceUpdateAllAabbs(false);
  filter = std::make_unique<Filter>();
  // The pair cache borrows the filter too, which is why it is kept as a member.
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
}

// Objects leave the Bullet world before they are freed, and components that live on get id 0 so
// they no longer refer to a record here.
PhysicsWorld::Impl::~Impl() {
  for (auto& e : colliders) {
    if (e->object) dynamics->removeCollisionObject(e->object.get());
    if (e->collider) e->collider->physics_id = 0;
  }
  for (auto& b : bodies) {
    // Hooks hear of the body while it is still whole and in the world, the same order as in
    // remove_body.
    for (StepHook* h : hooks) h->body_removed(b->body.get());
    if (b->in_world) dynamics->removeRigidBody(b->body.get());
    if (b->rb) b->rb->physics_id = 0;
  }
  colliders.clear();
  bodies.clear();
  // Goes explicitly before the solver, broadphase and dispatcher it points to, whatever the order
  // of the members.
  dynamics.reset();
}

void PhysicsWorld::Impl::remove_hook(StepHook* h) { std::erase(hooks, h); }

BodyRec* PhysicsWorld::Impl::body_of(const Rigidbody& rb) {
  return bodies.find(rb.physics_id);
}

// Brings pending changes in first, so the caller gets a body with its current shape and mass.
// Returns null for a component that isn't registered. rebuild_body alters the same btRigidBody, so
// the pointer holds until the body is removed.
btRigidBody* PhysicsWorld::Impl::bullet_body(Rigidbody& rb) {
  BodyRec* b = body_of(rb);
  if (!b) return nullptr;
  if (!b->in_world || structure_dirty) sync_structure();
  return b->in_world ? b->body.get() : nullptr;
}

void PhysicsWorld::Impl::set_never_sleep(Rigidbody& rb, bool never) {
  BodyRec* b = body_of(rb);
  if (!b) return;
  b->never_sleep = never;
  // The plain setter can't leave DISABLE_DEACTIVATION, so the state is forced. Kinematic bodies
  // already stay awake; for them the stored flag takes effect when rebuild_body makes them
  // dynamic.
  if (!b->kinematic) b->body->forceActivationState(never ? DISABLE_DEACTIVATION : ACTIVE_TAG);
}

// Climbs from the collider's own object to the root, so the nearest registered body wins. Null
// means the collider stands alone and is treated as static.
BodyRec* PhysicsWorld::Impl::find_owner(const Collider& c) const {
  for (const GameObject* o = &c.game_object(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->physics_id)
        if (BodyRec* b = bodies.find(rb->physics_id)) return b;
  return nullptr;
}

// Undoes attach by the entry's old owner and trigger values, which pick the list it is erased
// from. They must therefore still be unchanged when this is called.
void PhysicsWorld::Impl::detach(ColliderEntry& e) {
  if (e.object) {
    dynamics->removeCollisionObject(e.object.get());
    e.object.reset();
  }
  if (e.owner) {
    if (e.trigger) {
      std::erase(e.owner->triggers, &e);
    } else {
      std::erase(e.owner->solids, &e);
      // The body still holds the old shape at this point; the flag makes sync_structure rebuild it
      // before the retired shapes are freed.
      e.owner->shape_dirty = true;
    }
  }
  e.owner = nullptr;
  // A compound may still point at the shape until its body is rebuilt.
  if (e.shape) retired_shapes.push_back(std::move(e.shape));
  e.built = false;
  e.assigned = false;
  structure_dirty = true;
}

// Builds one of three things from the values assign has stored: a trigger gets its own collision
// object, a solid on a body joins that body's list and gets no object, and a lone solid becomes a
// static body.
void PhysicsWorld::Impl::attach(ColliderEntry& e) {
  e.shape = make_shape(e.desc, e.scale);
  // Bullet keeps the address of this tag as user pointer, so the entry must not move in memory
  // while its object exists.
  e.tag = ObjTag{e.owner, &e};
  const Transform& t = e.collider->transform();
  if (e.trigger) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(e.shape.get());
    obj->setUserPointer(&e.tag);
    obj->setWorldTransform(collider_pose(*e.collider, e.desc));
    const bool moving = e.owner != nullptr;
    // Without contact response Bullet still makes manifolds for find_pairs to read, but pushes
    // nothing apart.
    obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                           (moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    dynamics->addCollisionObject(obj.get(), moving ? kTriggerMoving : kTriggerStatic,
                                 moving ? kMaskTriggerMoving : kMaskTriggerStatic);
    // A static trigger only wakes for moving things; a moving one is re-boxed every step.
    obj->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    e.object = std::move(obj);
    if (moving) {
      auto& list = e.owner->triggers;
      // Kept in order of serial, so the list doesn't depend on the order of attaching: 5 goes
      // between 3 and 9.
      list.insert(std::upper_bound(list.begin(), list.end(), &e,
                                   [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; }),
                  &e);
    }
  } else if (e.owner) {
    auto& list = e.owner->solids;
    // The place in this list becomes the child index in the compound, which entry_at uses to get
    // from a contact back to its collider. Sorting by serial keeps that order repeatable.
    list.insert(std::upper_bound(list.begin(), list.end(), &e,
                                 [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; }),
                &e);
    e.owner->shape_dirty = true;
  } else {
    // Mass 0 makes the body static in Bullet, and with no motion state the start transform set
    // below gives its pose.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.shape.get());
    info.m_startWorldTransform = collider_pose(*e.collider, e.desc);
    info.m_friction = 0.6f;
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&e.tag);
    dynamics->addRigidBody(body.get(), kStatic, kMaskStatic);
    e.object = std::move(body);
  }
  // Records the pose just used, so check_moved reacts to later changes alone.
  e.revision = t.world_revision();
  e.built = true;
}

// Compares what the component says now with what was built. An unchanged collider keeps its Bullet
// object, so a reassignment of all colliders doesn't rebuild the ones whose owner stayed the same.
void PhysicsWorld::Impl::assign(ColliderEntry& e) {
  BodyRec* owner = find_owner(*e.collider);
  const bool trig = e.collider->is_trigger;
  const ShapeDesc desc = e.collider->shape();
  const Vec3 scale = e.collider->transform().lossy_scale();
  if (e.built && owner == e.owner && trig == e.trigger && desc == e.desc && scale == e.scale) {
    e.assigned = true;
    return;
  }
  // Must come before the new values are stored, since detach finds the old list through them.
  detach(e);
  e.owner = owner;
  e.trigger = trig;
  e.desc = desc;
  e.scale = scale;
  attach(e);
  e.assigned = true;
}

// Takes the body out of the world, changes it and adds it again, because Bullet settles its filter
// group, mask and world gravity on joining.
void PhysicsWorld::Impl::rebuild_body(BodyRec& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody* body = b.body.get();
  if (b.in_world) {
    dynamics->removeRigidBody(body);
    b.in_world = false;
  }
  // The body points at the old compound until setCollisionShape below, so it is retired rather
  // than freed here.
  if (b.compound) retired_shapes.push_back(std::move(b.compound));

  const Transform& t = rb.transform();
  const Quat inv = t.rotation().inverse();
  const Vec3 origin = t.position();
  btCollisionShape* shape = nullptr;
  bool collides = true;
  // Bullet needs a shape even for a body without solids. The small sphere gives it inertia, while
  // group and mask 0 keep it from touching anything.
  if (b.solids.empty()) {
    if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.1f);
    shape = b.placeholder.get();
    collides = false;
  } else if (b.solids.size() == 1 && &b.solids[0]->collider->game_object() == &rb.game_object() &&
             b.solids[0]->desc.center == Vec3::zero()) {
    // One centred collider on the body's own object needs no offset, so its shape serves directly
    // and the compound is spared.
    shape = b.solids[0]->shape.get();
  } else {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (ColliderEntry* s : b.solids) {
      const Transform& ct = s->collider->transform();
      // World centre brought into the body's frame: with an unrotated body at x = 10 and a part
      // centred at x = 12, the child sits at x = 2. The part's scale is already in its shape.
      const Vec3 p = inv * (ct.transform_point(s->desc.center) - origin);
      const Quat q = inv * ct.rotation();
      b.compound->addChildShape(btTransform(bt(q), bt(p)), s->shape.get());
    }
    shape = b.compound.get();
  }
  body->setCollisionShape(shape);

  const bool kin = rb.is_kinematic;
  // Velocity doesn't carry over a switch between kinematic and dynamic. add_body sets b.kinematic
  // beforehand, so the velocity it restores survives the first rebuild.
  if (kin != b.kinematic) {
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
  }
  b.kinematic = kin;
  // These copies are what poll_components compares with, so each setting applied here must be
  // stored too.
  b.mass = rb.mass;
  b.gravity = rb.use_gravity;
  b.drag = rb.drag;
  b.angular_drag = rb.angular_drag;
  // Read before setMassProps, which marks a body of mass 0 as static. Writing these flags back
  // afterwards leaves a kinematic body with the kinematic bit alone.
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kin) {
    body->setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    // A mass of zero would make a dynamic body static, so it is held at a small positive value.
    const float m = std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(m, inertia);
    body->setMassProps(m, inertia);
  }
  body->setCollisionFlags(flags);
  body->updateInertiaTensor();
  // Bullet scales velocity by (1 - damping)^dt, so this form gives exp(-drag * dt). Drag 2 becomes
  // damping 0.865, and a step of 0.02 s keeps exp(-0.04), about 96% of the speed. Negative drag
  // counts as 0.
  body->setDamping(1.0f - std::exp(-std::max(0.0f, rb.drag)), 1.0f - std::exp(-std::max(0.0f, rb.angular_drag)));
  // Has to be set before addRigidBody, which gives world gravity to a dynamic body without this
  // flag.
  body->setFlags(rb.use_gravity ? body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (!rb.use_gravity) body->setGravity(btVector3(0, 0, 0));

  const btTransform pose = pose_of(t);
  body->setWorldTransform(pose);
  // With both poses equal, the jump to the new place isn't read as motion in the next step.
  body->setInterpolationWorldTransform(pose);
  b.revision = t.world_revision();
  const int group = !collides ? 0 : kin ? kKinematic : kDynamic;
  const int mask = !collides ? 0 : kin ? kMaskKinematic : kMaskDynamic;
  dynamics->addRigidBody(body, group, mask);
  body->forceActivationState(kin || b.never_sleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  body->setDeactivationTime(0);
  b.in_world = true;
  b.shape_dirty = false;
}

// The order matters: colliders are assigned first, which fills the solids lists and marks bodies,
// then those bodies are rebuilt from the lists.
void PhysicsWorld::Impl::sync_structure() {
  if (!structure_dirty) return;
  structure_dirty = false;
  if (reassign_all) {
    reassign_all = false;
    // A body that joined or left can change the nearest owner of colliders below it, so each one
    // is looked up again.
    for (auto& e : colliders) e->assigned = false;
  }
  for (auto& e : colliders)
    if (!e->assigned) assign(*e);
  for (auto& b : bodies)
    if (b->shape_dirty) rebuild_body(*b);
  // The marked bodies have new shapes by now, so nothing points at the retired ones.
  retired_shapes.clear();
  // The list holds raw pointers into components. Removing a collider sets structure_dirty, and
  // poll_components reads the list just while that is clear, so it doesn't follow a pointer to a
  // collider that has left.
  watch.clear();
  for (auto& e : colliders) {
    Watch w{e->collider, e->transform, e->revision, nullptr, e->collider->center, {}, Watch::Dims::Other,
            e->trigger, e->object && !e->owner};
    // For the known collider types the watch points straight at the dimension field, so a poll
    // compares a few floats instead of asking for a whole shape description.
    const Vec3* size = nullptr;
    if (const auto* box = dynamic_cast<const BoxCollider*>(e->collider)) size = &box->size;
    if (const auto* wedge = dynamic_cast<const WedgeCollider*>(e->collider)) size = &wedge->size;
    if (size) {
      w.dims = size, w.kind = Watch::Dims::Size, w.seen = *size;
    } else if (const auto* ball = dynamic_cast<const SphereCollider*>(e->collider)) {
      w.dims = &ball->radius, w.kind = Watch::Dims::Radius, w.seen = {ball->radius, 0, 0};
    }
    watch.push_back(w);
  }
}

namespace {
// Comparing bits makes a NaN equal to itself, so it isn't reported as a change at every poll. +0
// and -0 differ, which merely sends the collider through assign again.
inline bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
inline bool same_bits(const Vec3& a, const Vec3& b) {
  return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z);
}
}  // namespace

bool PhysicsWorld::Impl::reshaped(const Watch& w) const {
  const Collider& c = *w.collider;
  if (c.is_trigger != w.trigger || !same_bits(c.center, w.center)) return true;
  switch (w.kind) {
    case Watch::Dims::Size: return !same_bits(*static_cast<const Vec3*>(w.dims), w.seen);
    case Watch::Dims::Radius: return !same_bits(*static_cast<const float*>(w.dims), w.seen.x);
    case Watch::Dims::Other: break;
  }
  // Other collider types have no watched field, so their full description is compared. A missing
  // entry counts as changed.
  const ColliderEntry* e = colliders.find(c.physics_id);
  return !e || !(c.shape() == e->desc);
}

void PhysicsWorld::Impl::pose_collider_object(ColliderEntry& e) {
  e.object->setWorldTransform(collider_pose(*e.collider, e.desc));
  // Static objects aren't re-boxed by the step, so without this the broadphase would keep looking
  // for the collider at its old place.
  if (!e.owner) dynamics->updateSingleAabb(e.object.get());
}

// For entries that have an object of their own: statics and triggers. An equal revision ends the
// check at once; a changed scale needs a new shape and waits for sync_structure, while a plain
// move just sets the pose.
void PhysicsWorld::Impl::check_moved(ColliderEntry& e) {
  const std::uint64_t r = e.transform->world_revision();
  if (r == e.revision) return;
  e.revision = r;
  if (e.transform->lossy_scale() != e.scale) {
    e.assigned = false;
    structure_dirty = true;
  } else {
    pose_collider_object(e);
  }
}

void PhysicsWorld::Impl::poll_components() {
  // One pass over every collider: retyped or resized ones, and moved statics.
  if (!structure_dirty) {
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < watch.size(); ++i) {
      if (i + kAhead < watch.size()) {
        // The components and transforms are scattered: fetch them early.
        __builtin_prefetch(watch[i + kAhead].collider);
        __builtin_prefetch(watch[i + kAhead].dims);
        __builtin_prefetch(watch[i + kAhead].transform);
      }
      Watch& w = watch[i];
      if (reshaped(w)) {
        if (ColliderEntry* e = colliders.find(w.collider->physics_id)) e->assigned = false;
        structure_dirty = true;
      } else if (w.is_static && w.transform->world_revision() != w.revision) {
        if (ColliderEntry* e = colliders.find(w.collider->physics_id)) {
          check_moved(*e);
          // The watch has its own copy of the revision; left old, it would make this static look
          // moved at each later poll.
          w.revision = e->revision;
        }
      }
    }
  }
  for (auto& b : bodies) {
    const Rigidbody& rb = *b->rb;
    // A change of kind needs new flags, mass and filter group, so it is left to rebuild_body,
    // which also applies the other settings skipped here.
    if (rb.is_kinematic != b->kinematic) {
      b->shape_dirty = true;
      structure_dirty = true;
      continue;
    }
    btRigidBody* body = b->body.get();
    // Inertia depends on mass and shape, so both are set together. A kinematic body keeps mass 0
    // and picks up the new value when it turns dynamic.
    if (rb.mass != b->mass && !b->kinematic) {
      b->mass = rb.mass;
      const float m = std::max(rb.mass, 1e-4f);
      btVector3 inertia(0, 0, 0);
      body->getCollisionShape()->calculateLocalInertia(m, inertia);
      body->setMassProps(m, inertia);
      body->updateInertiaTensor();
    }
    if (rb.drag != b->drag || rb.angular_drag != b->angular_drag) {
      b->drag = rb.drag;
      b->angular_drag = rb.angular_drag;
      body->setDamping(1.0f - std::exp(-std::max(0.0f, rb.drag)), 1.0f - std::exp(-std::max(0.0f, rb.angular_drag)));
    }
    if (rb.use_gravity != b->gravity) {
      b->gravity = rb.use_gravity;
      if (rb.use_gravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet hands out world gravity on joining the world, and this body is already in it, so
        // it is set by hand.
        body->setGravity(dynamics->getGravity());
      } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
      }
      // A sleeping body would otherwise hang still and not feel the change.
      body->activate(true);
    }
  }
}

// Brings Bullet up to date with the transforms. Colliders come first, since a changed scale may
// call for a rebuild, and body poses last. Steps pass false because fixed_phase has already polled
// the statics; raycast passes true.
void PhysicsWorld::Impl::prepare(bool statics) {
  if (statics) {
    for (auto& e : colliders)
      if (e->assigned && e->object && !e->owner) check_moved(*e);
  }
  // Triggers that ride on a body follow their own transforms.
  for (auto& b : bodies)
    for (ColliderEntry* e : b->triggers)
      if (e->assigned) check_moved(*e);
  sync_structure();
  // Bodies whose transform someone wrote: a teleport, or a kinematic body's next pose.
  for (auto& b : bodies) {
    const Transform& t = *b->transform;
    const std::uint64_t r = t.world_revision();
    // after_step stores the revision of its own write, so a difference here means someone else
    // moved the object.
    if (r == b->revision) continue;
    b->revision = r;
    btRigidBody* body = b->body.get();
    const btTransform pose = pose_of(t);
    body->setWorldTransform(pose);
    // A kinematic body keeps its old interpolation pose, and Bullet derives its velocity from the
    // gap, so it can push and carry things. A dynamic body gets both poses and keeps its own
    // velocity.
    if (!b->kinematic) {
      body->setInterpolationWorldTransform(pose);
      body->activate(true);
      dynamics->updateSingleAabb(body);
    }
  }
}

void PhysicsWorld::Impl::before_step() {
  prepare(false);
  for (auto& b : bodies) {
    Rigidbody& rb = *b->rb;
    btRigidBody* body = b->body.get();
    if (!b->kinematic) {
      // A pending force acts for one step: 10 on a mass of 2 adds 10 / 2 * 0.02 = 0.1 to the
      // velocity, even if the frame runs several steps.
      if (rb.pending_force != Vec3::zero()) {
        body->applyCentralForce(bt(rb.pending_force));
        body->activate(true);
      }
      if (rb.pending_torque != Vec3::zero()) {
        body->applyTorque(bt(rb.pending_torque));
        body->activate(true);
      }
    }
    // Cleared for kinematic bodies as well, so an old force doesn't fire when one turns dynamic.
    rb.pending_force = Vec3::zero();
    rb.pending_torque = Vec3::zero();
    // Kept for deliver, since the solver changes the velocity before the enter event is sent.
    b->pre_step_velocity = body->getLinearVelocity();
  }
  // No component code runs inside a step, so no hook joins or leaves here.
  for (StepHook* h : hooks) h->before_step(kFixedStep);
}

void PhysicsWorld::Impl::after_step() {
  for (auto& b : bodies) {
    btRigidBody* body = b->body.get();
    // Kinematic bodies take their pose from the transform, not the other way round, and sleeping
    // ones haven't moved, so their revision is left alone.
    if (b->kinematic || !b->in_world || !body->isActive()) continue;
    const btTransform& pose = body->getWorldTransform();
    // A pose that has become NaN or infinite isn't written, so the transform keeps its last good
    // position.
    if (!finite(pose.getOrigin())) continue;
    Transform& t = *b->transform;
    t.set_position_and_rotation(from_bt(pose.getOrigin()), from_bt(pose.getRotation()));
    // Marks the write as our own. Otherwise prepare would take it for a teleport and wake the body
    // at each step, so it could never fall asleep.
    b->revision = t.world_revision();
  }
  for (StepHook* h : hooks) h->after_step(kFixedStep);
}

// Finds the collider behind a Bullet object. Triggers and statics carry it in their tag; a body
// with one solid needs no index, and with several the index is the child's place in the compound,
// checked against the list.
ColliderEntry* PhysicsWorld::Impl::entry_at(const btCollisionObject* o, int index) const {
  const auto* tag = static_cast<const ObjTag*>(o->getUserPointer());
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  const BodyRec* b = tag->body;
  if (!b || b->solids.empty()) return nullptr;
  if (b->solids.size() == 1) return b->solids[0];
  if (index < 0 || index >= static_cast<int>(b->solids.size())) return nullptr;
  return b->solids[static_cast<std::size_t>(index)];
}

void PhysicsWorld::Impl::find_pairs() {
  // Most steps see the same pairs in the same manifold order as the step before: while they
  // match, nothing is copied and nothing needs sorting.
  bool unchanged = !pairs_edited;
  std::size_t matched = 0;
  scratch.clear();
  // Assumes nothing changed until a pair differs. If the last step found A, B, C and this one
  // gives A, B, D, then A and B are copied over when D arrives, and D is added after them.
  auto add = [&](const Pair& p) {
    if (unchanged) {
      if (matched < found_before.size() && found_before[matched].same(p)) {
        found_before[matched++] = p;  // this step's manifold and point
        return;
      }
      unchanged = false;
      scratch.assign(found_before.begin(), found_before.begin() + static_cast<std::ptrdiff_t>(matched));
    }
    scratch.push_back(p);
  };
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int contacts = m->getNumContacts();
    // Manifolds can exist for objects whose boxes overlap without touching, and those have no
    // points.
    if (contacts == 0) continue;
    // Only a body of several colliders needs each point's part index.
    const auto* t0 = static_cast<const ObjTag*>(m->getBody0()->getUserPointer());
    const auto* t1 = static_cast<const ObjTag*>(m->getBody1()->getUserPointer());
    if (!t0 || !t1) continue;
    const bool parts = (!t0->collider && t0->body && t0->body->solids.size() > 1) ||
                       (!t1->collider && t1->body && t1->body->solids.size() > 1);
    for (int j = 0; j < (parts ? contacts : 1); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderEntry* e0 = entry_at(m->getBody0(), pt.m_index0);
      ColliderEntry* e1 = entry_at(m->getBody1(), pt.m_index1);
      if (!e0 || !e1 || e0 == e1) continue;
      Pair p;
      p.trigger = e0->trigger || e1->trigger;
      p.manifold = m;
      p.point = j;
      // The lower serial becomes a, so a pair looks the same whichever way Bullet reports it:
      // serials 7 and 4 give a = 4, b = 7 and swapped set.
      p.swapped = e1->serial < e0->serial;
      p.a = p.swapped ? e1->serial : e0->serial;
      p.b = p.swapped ? e0->serial : e1->serial;
      add(p);
    }
  }
  exits.clear();
  enters.clear();
  contacts.clear();
  if (unchanged && matched == found_before.size()) return;
  // This step's pairs are a shorter beginning of the last ones, such as A, B after A, B, C, so
  // scratch is still empty and must be filled for the comparison.
  if (unchanged) scratch.assign(found_before.begin(), found_before.begin() + static_cast<std::ptrdiff_t>(matched));
  // The flag forced the full comparison because remove_collider had changed pairs without changing
  // found_before.
  pairs_edited = false;
  // Stored before sorting and with its duplicates, because the next step is compared in manifold
  // order.
  found_before = scratch;
  // The manifold order is deterministic, so plain sort keeps runs repeatable.
  std::sort(scratch.begin(), scratch.end());
  scratch.erase(std::unique(scratch.begin(), scratch.end(), [](const Pair& x, const Pair& y) { return x.same(y); }),
                scratch.end());

  // Walks two sorted lists side by side. Old (1,2), (3,4) against new (3,4), (5,6) gives an exit
  // for (1,2), nothing for (3,4) and an enter for (5,6).
  std::size_t i = 0, j = 0;
  while (i < pairs.size() || j < scratch.size()) {
    if (j == scratch.size() || (i < pairs.size() && pairs[i] < scratch[j])) {
      exits.push_back(pairs[i++]);
    } else if (i == pairs.size() || scratch[j] < pairs[i]) {
      enters.push_back(scratch[j++]);
    } else {
      ++i;
      ++j;
    }
  }
  pairs.swap(scratch);
  // Contact details for the new pairs, while their manifolds surely exist.
  for (const Pair& p : enters) {
    const btManifoldPoint& pt = p.manifold->getContactPoint(p.point);
    // Bullet's normal points from its second object to its first; the sign change makes it point
    // from b to a. Contacts keep the same index as enters.
    contacts.push_back({pt.m_positionWorldOnB, p.swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB});
  }
}

namespace {

template <class F>
void send(GameObject& o, F&& f) {
  // Checked per call, so an object hidden by an earlier handler hears nothing more.
  if (!o.active_in_hierarchy()) return;
  // Handlers may add components.
  for (std::size_t i = 0; i < o.components().size(); ++i) f(*o.components()[i]);
}

}  // namespace

// Tells both sides of a pair; a null contact means exit. For exits the pair's manifold may already
// be gone, so it isn't read here.
void PhysicsWorld::Impl::deliver(const Pair& p, const Contact* contact) {
  const bool enter = contact != nullptr;
  // Looked up by serial for each side, because an earlier handler may have removed a collider. If
  // either is gone, the rest of the pair is dropped.
  auto find = [this](std::uint64_t s) { return colliders.find(s); };
  for (int side = 0; side < 2; ++side) {
    ColliderEntry* self = find(side == 0 ? p.a : p.b);
    ColliderEntry* other = find(side == 0 ? p.b : p.a);
    if (!self || !other) return;
    Collider& other_collider = *other->collider;
    GameObject& own = self->collider->game_object();
    GameObject* body_object = self->owner ? &self->owner->rb->game_object() : nullptr;
    // The body's object hears of contacts on its child colliders, but must not get the event twice
    // when the collider sits on it.
    if (body_object == &own) body_object = nullptr;
    if (p.trigger) {
      auto f = [&](Component& c) { enter ? c.on_trigger_enter(other_collider) : c.on_trigger_exit(other_collider); };
      send(own, f);
      if (body_object) send(*body_object, f);
    } else {
      // On enter the solver has already slowed the bodies, so the speed from before the step is
      // used. Without an owner it is zero.
      auto velocity = [enter](const ColliderEntry* e) {
        if (!e->owner) return btVector3(0, 0, 0);
        return enter ? e->owner->pre_step_velocity : e->owner->body->getLinearVelocity();
      };
      // Negated for the second side, so each handler gets a normal pointing from the other
      // collider towards its own.
      const btVector3 n = !contact ? btVector3(0, 0, 0) : side == 0 ? contact->normal_ba : -contact->normal_ba;
      // The velocity is the other's relative to this one: falling at -5 onto a static floor
      // reports +5.
      Collision col(other_collider, other->owner ? other->owner->rb : nullptr, from_bt(velocity(other) - velocity(self)),
                    contact ? from_bt(contact->point) : Vec3::zero(), from_bt(n), enter);
      auto f = [&](Component& c) { enter ? c.on_collision_enter(col) : c.on_collision_exit(col); };
      send(own, f);
      if (body_object) send(*body_object, f);
    }
  }
}

void PhysicsWorld::Impl::step_once() {
  before_step();
  // With 0 substeps Bullet takes one step of exactly this length and leaves the saving of time to
  // fixed_phase.
  dynamics->stepSimulation(kFixedStep, 0, kFixedStep);
  ++steps;
  // Poses are written before the events go out, so handlers see where things are after the step.
  after_step();
  find_pairs();
  if (exits.empty() && enters.empty()) return;
  // Copies: handlers may hide colliders, which edits the pair lists.
  const std::vector<Pair> out = exits;
  const std::vector<Pair> in = enters;
  const std::vector<Contact> at = contacts;
  // Exits go out before enters, so leaving one collider is reported before meeting the next.
  for (const Pair& p : out) deliver(p, nullptr);
  for (std::size_t i = 0; i < in.size(); ++i) deliver(in[i], &at[i]);
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the public header just
// declares it.
PhysicsWorld::~PhysicsWorld() = default;

// Saves up time and spends it in fixed steps: a frame of 0.05 s runs two and keeps 0.01 s for the
// next.
void PhysicsWorld::fixed_phase(float scaled_delta) {
  // Statics are checked once a frame; bodies and their triggers at every step.
  if (!(scaled_delta > 0) || !std::isfinite(scaled_delta)) return;
  Impl& im = *impl_;
  im.accumulator += scaled_delta;
  constexpr double kSlack = 1e-6;  // 1/50 s frames must give exactly one step each
  // Frames too short for a step leave before the poll, so they cost next to nothing.
  if (im.accumulator + kSlack < kFixedStep) return;
  im.poll_components();
  int steps = 0;
  while (im.accumulator + kSlack >= kFixedStep && steps < kMaxStepsPerFrame) {
    im.accumulator -= kFixedStep;
    im.step_once();
    ++steps;
  }
  // A huge time scale would otherwise keep one frame stepping for ever: the rest is dropped.
  const bool behind = im.accumulator + kSlack >= kFixedStep;
  if (behind) {
    // Logged at the start of a slow spell and not again until a stepping frame keeps up.
    if (!im.fell_behind) {
      char line[160];
      std::snprintf(line, sizeof line, "physics: a frame runs at most %d steps; %.3g s of game time skipped", kMaxStepsPerFrame,
                    im.accumulator);
      im.world.console().log(line);
    }
    // With 3 s in one frame, 100 steps cover 2 s and the last second is lost rather than carried
    // over.
    im.accumulator = 0;
  }
  im.fell_behind = behind;
  // The slack lets a step run up to a microsecond early, which would leave a small debt here.
  if (im.accumulator < 0) im.accumulator = 0;
}

// Builds the Bullet objects at load, so the first step doesn't have to.
void PhysicsWorld::scene_loaded() { impl_->sync_structure(); }

Vec3 PhysicsWorld::gravity() const { return from_bt(impl_->dynamics->getGravity()); }

void PhysicsWorld::set_gravity(Vec3 g) {
  impl_->dynamics->setGravity(bt(g));
  for (auto& b : impl_->bodies) b->body->activate(true);
}

std::uint64_t PhysicsWorld::steps_taken() const { return impl_->steps; }

// The direction may have any length; a zero direction, or a distance that is NaN or not positive,
// hits nothing. On false, hit is left as it was.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit* hit, bool include_triggers) {
  const Vec3 d = direction.normalized();
  if (d == Vec3::zero() || !(max_distance > 0)) return false;
  // Picks up objects moved since the last step, statics included, so the ray meets them where they
  // are now.
  impl_->prepare(true);
  const btVector3 from = bt(origin), to = bt(origin + d * max_distance);
  // Accepts what a dynamic body could collide with. A body without solids has group 0 and is
  // passed through, and triggers are told apart by their lack of contact response.
  const RayFilter accept = [include_triggers](const btCollisionObject* o) {
    const btBroadphaseProxy* p = o->getBroadphaseHandle();
    return p && (p->m_collisionFilterGroup & kMaskDynamic) && (p->m_collisionFilterMask & kDynamic) &&
           (include_triggers || o->hasContactResponse());
  };
  RayHit rh;
  if (!exact_ray(*impl_->dynamics, from, to, accept, rh)) return false;
  ColliderEntry* e = impl_->entry_at(rh.object, rh.part);
  if (!e) return false;
  if (hit) {
    hit->collider = e->collider;
    hit->point = from_bt(rh.point);
    hit->normal = from_bt(rh.normal.normalized());
    // The fraction runs along the whole ray, so 0.25 of 40 gives 10.
    hit->distance = rh.fraction * max_distance;
  }
  return true;
}

// Just registers the collider. Its shape and owner are settled in sync_structure, when the
// component and its parents can be read as they are then.
void PhysicsWorld::add_collider(Collider& c) {
  Impl& im = *impl_;
  auto e = std::make_unique<ColliderEntry>();
  e->collider = &c;
  e->transform = &c.transform();
  // Bodies draw from the same counter, so a collider and a body don't share a number, and later
  // joiners sort after earlier ones.
  e->serial = im.next_serial++;
  c.physics_id = e->serial;
  im.colliders.add(std::move(e));
  im.structure_dirty = true;
}

void PhysicsWorld::remove_collider(Collider& c) {
  Impl& im = *impl_;
  const std::uint64_t s = c.physics_id;
  c.physics_id = 0;
  // Ownership moves to this function, so the entry lives until detach has unlinked it. Its shape
  // is retired and can outlive it.
  std::unique_ptr<ColliderEntry> e = im.colliders.take(s);
  if (!e) return;
  im.detach(*e);
  // Leaves without an exit event.
  if (std::erase_if(im.pairs, [s](const Impl::Pair& p) { return p.a == s || p.b == s; }) > 0) im.pairs_edited = true;
}

// The body is made around the placeholder and joins the Bullet world later, in rebuild_body, once
// its colliders are known.
void PhysicsWorld::add_body(Rigidbody& rb) {
  Impl& im = *impl_;
  auto b = std::make_unique<BodyRec>();
  b->rb = &rb;
  b->transform = &rb.transform();
  b->serial = im.next_serial++;
  b->placeholder = std::make_unique<btSphereShape>(0.1f);
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-4f), nullptr, b->placeholder.get());
  // Negative friction becomes 0, and NaN or infinity falls back to the 0.6 that static colliders
  // have.
  info.m_friction = std::isfinite(rb.friction) ? std::max(0.0f, rb.friction) : 0.6f;
  b->body = std::make_unique<btRigidBody>(info);
  // The null collider tells entry_at to search the body's solids. The record is on the heap, so
  // the address stays valid when its pointer moves into bodies.
  b->tag = ObjTag{b.get(), nullptr};
  b->body->setUserPointer(&b->tag);
  b->kinematic = rb.is_kinematic;
  // Takes up the motion saved by remove_body, so a body that leaves and comes back moves on as
  // before.
  b->body->setLinearVelocity(bt(rb.stored_velocity));
  b->body->setAngularVelocity(bt(rb.stored_angular_velocity));
  rb.physics_id = b->serial;
  im.bodies.add(std::move(b));
  im.reassign_all = true;
  im.structure_dirty = true;
}

void PhysicsWorld::remove_body(Rigidbody& rb) {
  Impl& im = *impl_;
  std::unique_ptr<BodyRec> owned = im.bodies.take(rb.physics_id);
  rb.physics_id = 0;
  if (!owned) return;
  BodyRec& b = *owned;
  // Walks a copy, because a hook may take itself off the list while being told.
  for (StepHook* h : std::vector<StepHook*>(im.hooks)) h->body_removed(b.body.get());
  rb.stored_velocity = from_bt(b.body->getLinearVelocity());
  rb.stored_angular_velocity = from_bt(b.body->getAngularVelocity());
  if (b.in_world) im.dynamics->removeRigidBody(b.body.get());
  b.in_world = false;
  // A copy again, since detach erases from the list being walked.
  for (ColliderEntry* e : std::vector<ColliderEntry*>(b.solids)) im.detach(*e);
  for (ColliderEntry* e : std::vector<ColliderEntry*>(b.triggers)) im.detach(*e);
  if (b.compound) im.retired_shapes.push_back(std::move(b.compound));
  // The freed colliders may now belong to a body further up, or to none and so become static.
  im.reassign_all = true;
  im.structure_dirty = true;
}

}  // namespace sd
