#pragma once
// The Bullet side of PhysicsWorld. Only platform/ sources include this header.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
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
  std::uint64_t serial = 0;
  BodyRec* owner = nullptr;  // nearest live Rigidbody at or above the collider
  bool assigned = false;     // owner and shape are up to date
  bool built = false;
  bool trigger = false;
  ShapeSpec spec;
  Vec3 scale = Vec3::one();
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // for a static solid or a trigger
  ObjTag tag;
  std::uint64_t revision = 0;  // the collider transform's revision when last posed
};

struct BodyRec {
  Rigidbody* rb = nullptr;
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

// Joins a fixed step: the vehicle package drives its cars through this.
class StepHook {
 public:
  virtual ~StepHook() = default;
  virtual void before_step(float dt) = 0;
  virtual void after_step(float dt) = 0;
  // The body is about to leave the world: drop anything that points at it.
  virtual void body_removed(btRigidBody* body) = 0;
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

  std::map<std::uint64_t, std::unique_ptr<physics_detail::ColliderEntry>> colliders;
  std::map<std::uint64_t, std::unique_ptr<physics_detail::BodyRec>> bodies;
  std::vector<std::unique_ptr<btCollisionShape>> retired_shapes;
  std::vector<physics_detail::StepHook*> hooks;
  std::uint64_t next_serial = 1;
  bool structure_dirty = false;
  bool reassign_all = false;
  double accumulator = 0;
  std::uint64_t steps = 0;

  struct Pair {
    std::uint64_t a = 0, b = 0;  // collider serials, a < b
    bool trigger = false;
    btVector3 point{0, 0, 0};
    btVector3 normal_ba{0, 0, 0};  // from b toward a
    bool operator<(const Pair& o) const {
      return a != o.a ? a < o.a : b != o.b ? b < o.b : trigger < o.trigger;
    }
    bool same(const Pair& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
  };
  std::vector<Pair> pairs;  // touching after the last step
  std::vector<Pair> scratch;

  // Brings Bullet's objects in line with the components (new, moved, retyped colliders).
  void sync_structure();
  void step_once();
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
  void before_step();
  void after_step();
  void find_pairs();
  void deliver(const Pair& p, bool enter);
  std::uint64_t serial_at(const btCollisionObject* o, int index) const;

  friend class sd::PhysicsWorld;
};

namespace physics_detail {
inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat from_bt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
}  // namespace physics_detail

}  // namespace sd
