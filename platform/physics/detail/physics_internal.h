#pragma once
// The Bullet side of PhysicsWorld, for the physics and vehicle code and the physics benchmark.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace sd::physics_detail {

// Collision filter groups. Static-static, kinematic-static and kinematic-kinematic pairs
// never form; a trigger pairs with anything that moves, and a moving trigger with statics.
enum Group : int {
  kDynamic = 1,
  kStatic = 2,
  kKinematic = 4,
  kTriggerStatic = 8,
  kTriggerMoving = 16,
};
constexpr int kMaskDynamic = kDynamic | kStatic | kKinematic | kTriggerStatic | kTriggerMoving;
constexpr int kMaskKinematic = kDynamic | kTriggerStatic | kTriggerMoving;
constexpr int kMaskStatic = kDynamic | kTriggerMoving;
constexpr int kMaskTriggerStatic = kDynamic | kKinematic | kTriggerMoving;
constexpr int kMaskTriggerMoving = kDynamic | kStatic | kKinematic | kTriggerStatic | kTriggerMoving;

struct BodyRec;
struct ColliderEntry;

// What every Bullet object's user pointer holds.
struct ObjTag {
  BodyRec* body = nullptr;            // the body this object is, or moves with
  ColliderEntry* collider = nullptr;  // set for a static or trigger object
};

struct ColliderEntry {
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // the collider's
  std::uint64_t serial = 0;
  BodyRec* owner = nullptr;  // nearest live Rigidbody at or above the collider
  bool assigned = false;     // owner and shape are up to date
  bool built = false;
  bool trigger = false;
  ShapeDesc desc;
  Vec3 scale = Vec3::one();
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // for a static solid or a trigger
  ObjTag tag;
  std::uint64_t revision = 0;  // the collider transform's revision when last posed
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  Transform* transform = nullptr;  // the body's
  std::uint64_t serial = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> placeholder;  // a body with no solid collider
  std::vector<ColliderEntry*> solids;             // in serial order: the compound's children
  std::vector<ColliderEntry*> triggers;
  bool shape_dirty = true;
  bool in_world = false;
  bool kinematic = false;
  bool gravity = true;
  float mass = 1, drag = 0, angular_drag = 0;
  bool never_sleep = false;
  std::uint64_t revision = 0;  // the transform revision the body last matched
  btVector3 pre_step_velocity{0, 0, 0};
  ObjTag tag;
};

// Records kept in serial order (serials only grow), found by binary search.
template <class T>
class SerialList {
 public:
  using Items = std::vector<std::unique_ptr<T>>;
  T* find(std::uint64_t serial) const {
    auto it = lower(serial);
    return it != items_.end() && (*it)->serial == serial ? it->get() : nullptr;
  }
  void add(std::unique_ptr<T> item) { items_.push_back(std::move(item)); }
  std::unique_ptr<T> take(std::uint64_t serial) {
    auto it = lower(serial);
    if (it == items_.end() || (*it)->serial != serial) return nullptr;
    std::unique_ptr<T> out = std::move(*it);
    items_.erase(it);
    return out;
  }
  void clear() { items_.clear(); }
  typename Items::iterator begin() { return items_.begin(); }
  typename Items::iterator end() { return items_.end(); }
  typename Items::const_iterator begin() const { return items_.begin(); }
  typename Items::const_iterator end() const { return items_.end(); }

 private:
  typename Items::const_iterator lower(std::uint64_t serial) const {
    return std::lower_bound(items_.begin(), items_.end(), serial,
                            [](const std::unique_ptr<T>& a, std::uint64_t s) { return a->serial < s; });
  }
  typename Items::iterator lower(std::uint64_t serial) {
    return std::lower_bound(items_.begin(), items_.end(), serial,
                            [](const std::unique_ptr<T>& a, std::uint64_t s) { return a->serial < s; });
  }
  Items items_;
};

// Joins a fixed step: the vehicle package drives its cars through this.
class StepHook {
 public:
  virtual ~StepHook() = default;
  virtual void before_step(float dt) = 0;
  virtual void after_step(float dt) = 0;
  // The body is about to leave the world: drop anything that points at it.
  virtual void body_removed(btRigidBody* body) = 0;
};

struct RayHit {
  const btCollisionObject* object = nullptr;
  int part = -1;  // the compound child hit, if any
  btScalar fraction = 1;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};
};
using RayFilter = std::function<bool(const btCollisionObject*)>;
// The nearest hit on the segment among the objects `accept` takes; exact for boxes, spheres
// and hulls. A ray that starts inside a shape does not hit it.
bool exact_ray(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayFilter& accept, RayHit& hit);

// Wheel rays for btRaycastVehicle that see neither trigger volumes nor the car itself.
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  WheelRaycaster(btCollisionWorld& world, const btCollisionObject* chassis)
      : world_(world), accept_([chassis](const btCollisionObject* o) {
          return o != chassis && o->hasContactResponse() && o->getBroadphaseHandle()->m_collisionFilterGroup != 0;
        }) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    RayHit hit;
    if (!exact_ray(world_, from, to, accept_, hit)) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(hit.object);
    if (!body) return nullptr;
    result.m_hitPointInWorld = hit.point;
    result.m_hitNormalInWorld = hit.normal;
    result.m_distFraction = hit.fraction;
    return const_cast<btRigidBody*>(body);
  }

 private:
  btCollisionWorld& world_;
  RayFilter accept_;
};

}  // namespace sd::physics_detail

namespace sd {

struct PhysicsWorld::Impl {
  explicit Impl(World& w);
  ~Impl();

  World& world;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  std::unique_ptr<btOverlapFilterCallback> filter;

  physics_detail::SerialList<physics_detail::ColliderEntry> colliders;
  // What the once-a-frame check reads, packed so the loop streams through memory: the shape
  // fields are compared bit for bit, without the virtual shape() call.
  struct Watch {
    enum class Dims : std::uint8_t { Other, Size, Radius };
    const Collider* collider;
    const Transform* transform;
    std::uint64_t revision;  // only for statics
    const void* dims;        // the collider's size (Vec3) or radius (float) field
    Vec3 center, seen;       // the center and size (or radius in x) as last built
    Dims kind;
    bool trigger;
    bool is_static;  // has its own object and no body
  };
  std::vector<Watch> watch;
  physics_detail::SerialList<physics_detail::BodyRec> bodies;
  std::vector<std::unique_ptr<btCollisionShape>> retired_shapes;
  std::vector<physics_detail::StepHook*> hooks;
  std::uint64_t next_serial = 1;
  bool structure_dirty = false;
  bool reassign_all = false;
  double accumulator = 0;
  bool fell_behind = false;  // the last frame hit the step cap (said once per spell)
  std::uint64_t steps = 0;

  struct Pair {
    std::uint64_t a = 0, b = 0;  // collider serials, a < b
    const btPersistentManifold* manifold = nullptr;  // valid only right after the step
    int point = 0;
    bool trigger = false;
    bool swapped = false;  // a is the manifold's second body
    bool operator<(const Pair& o) const {
      return a != o.a ? a < o.a : b != o.b ? b < o.b : trigger < o.trigger;
    }
    bool same(const Pair& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
  };
  struct Contact {
    btVector3 point;
    btVector3 normal_ba;  // from b toward a
  };
  std::vector<Pair> pairs;  // touching after the last step
  std::vector<Pair> scratch, exits, enters;
  std::vector<Pair> found_before;  // the last step's pairs in manifold order, before sorting
  bool pairs_edited = false;       // `pairs` lost entries outside find_pairs
  std::vector<Contact> contacts;  // for `enters`

  // Brings Bullet's objects in line with the components (new, moved, retyped colliders).
  void sync_structure();
  // Takes in transforms written since the last step: those of bodies and the triggers on
  // them, and with `statics` every other collider's too.
  void prepare(bool statics);
  void step_once();
  physics_detail::ColliderEntry* entry_at(const btCollisionObject* o, int shape_index) const;
  physics_detail::BodyRec* body_of(const Rigidbody& rb);
  btRigidBody* bullet_body(Rigidbody& rb);
  void add_hook(physics_detail::StepHook* h) { hooks.push_back(h); }
  void remove_hook(physics_detail::StepHook* h);
  void set_never_sleep(Rigidbody& rb, bool never);

 private:
  physics_detail::BodyRec* find_owner(const Collider& c) const;
  void assign(physics_detail::ColliderEntry& e);
  void detach(physics_detail::ColliderEntry& e);
  void attach(physics_detail::ColliderEntry& e);
  void rebuild_body(physics_detail::BodyRec& b);
  void pose_collider_object(physics_detail::ColliderEntry& e);
  void poll_components();
  inline bool reshaped(const Watch& w) const;
  void before_step();
  void after_step();
  void find_pairs();
  void check_moved(physics_detail::ColliderEntry& e);
  void deliver(const Pair& p, const Contact* contact);  // an enter has its contact

  friend class sd::PhysicsWorld;
};

namespace physics_detail {
inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat from_bt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
}  // namespace physics_detail

}  // namespace sd
