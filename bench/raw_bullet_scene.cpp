/*
 * Builds the benchmark's world directly from Bullet objects and advances it one fixed step at a
 * time. The constructor turns the description into shapes, bodies and raycast vehicles, which Impl
 * owns while the Bullet world holds plain pointers to them. Each step first sets the engine forces
 * from the cars' current speed, then lets Bullet simulate. The destructor detaches everything
 * before the owners free it.
 */
#include "bench/raw_bullet_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/detail/physics_internal.h"

namespace sd {

using namespace physics_detail;

// Member order matters, as destruction runs backwards: cars go before their raycasters and bodies,
// bodies before shapes, and the world before the solver, broadphase and dispatcher it uses.
struct RawBulletScene::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btVehicleRaycaster>> raycasters;
  std::vector<std::unique_ptr<btRaycastVehicle>> cars;
  float engine_force = 0, max_speed = 0;

  btBoxShape* box(Vec3 size) {
    // Bullet takes half extents: a 10 x 1 x 10 tile becomes 5 x 0.5 x 5.
    auto s = std::make_unique<btBoxShape>(bt(size * 0.5f));
    auto* raw = s.get();
    shapes.push_back(std::move(s));
    return raw;
  }

  btRigidBody* body(btCollisionShape* shape, float mass, Vec3 at, int group, int mask) {
    btVector3 inertia(0, 0, 0);
    // Mass 0 means a static body to Bullet, and its inertia stays zero.
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), bt(at));
    info.m_friction = 0.6f;
    auto b = std::make_unique<btRigidBody>(info);
    auto* raw = b.get();
    world.addRigidBody(raw, group, mask);
    objects.push_back(std::move(b));
    return raw;
  }
};

RawBulletScene::RawBulletScene(const RawSceneDesc& d) : impl_(std::make_unique<Impl>()) {
  Impl& im = *impl_;
  im.world.setGravity(btVector3(0, -9.81f, 0));
  // Bullet then refreshes bounding boxes of active objects only, which spares the 300 resting
  // statics in each step.
  im.world.setForceUpdateAllAabbs(false);
  for (const RawBox& b : d.statics) im.body(im.box(b.size), 0, b.position, kStatic, kMaskStatic);
  for (const RawBox& b : d.triggers) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(im.box(b.size));
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(b.position)));
    // Overlaps are still detected, but nothing is pushed away.
    o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
    im.world.addCollisionObject(o.get(), kTriggerStatic, kMaskTriggerStatic);
    // addRigidBody puts static bodies to sleep itself, addCollisionObject does not; left active,
    // each trigger would have its bounds refreshed every step.
    o->forceActivationState(ISLAND_SLEEPING);
    im.objects.push_back(std::move(o));
  }
  for (const RawBox& b : d.crates) im.body(im.box(b.size), d.crate_mass, b.position, kDynamic, kMaskDynamic);

  im.engine_force = d.car_engine_force;
  im.max_speed = d.car_max_speed;
  const float mass = 1200;
  for (Vec3 at : d.cars) {
    auto compound = std::make_unique<btCompoundShape>();
    // The compound lets the box sit 0.45 m above the body's origin, so the origin stays the car's
    // position, as with the engine's collider centre.
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.45f, 0)), im.box({1.8f, 0.6f, 4.2f}));
    btRigidBody* chassis = im.body(compound.get(), mass, at, kDynamic, kMaskDynamic);
    im.shapes.push_back(std::move(compound));
    // Bullet scales the spin by (1 - damping)^dt, which here equals exp(-0.3 dt): about 0.994 per
    // 0.02 s step.
    chassis->setDamping(0, 1 - std::exp(-0.3f));
    chassis->forceActivationState(DISABLE_DEACTIVATION);
    if (d.exact_wheel_rays)
      im.raycasters.push_back(std::make_unique<WheelRaycaster>(im.world, chassis));
    else
      im.raycasters.push_back(std::make_unique<btDefaultVehicleRaycaster>(&im.world));
    btRaycastVehicle::btVehicleTuning tuning;
    auto car = std::make_unique<btRaycastVehicle>(tuning, chassis, im.raycasters.back().get());
    car->setCoordinateSystem(0, 1, 2);
    const btVector3 mounts[4] = {{-0.8f, 0.3f, -1.35f}, {0.8f, 0.3f, -1.35f}, {-0.8f, 0.3f, 1.35f}, {0.8f, 0.3f, 1.35f}};
    for (int i = 0; i < 4; ++i) {
      btWheelInfo& w = car->addWheel(mounts[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.35f, tuning, i >= 2);
      w.m_maxSuspensionTravelCm = 30;
      // Bullet multiplies spring and damper forces by the chassis mass, hence the division: 40000
      // / 1200 is about 33.3. The force limit below is in plain newtons and is not divided.
      w.m_suspensionStiffness = 40000 / mass;
      w.m_wheelsDampingCompression = w.m_wheelsDampingRelaxation = 3000 / mass;
      w.m_maxSuspensionForce = mass * 9.81f * 8;
      w.m_rollInfluence = 0.1f;
      w.m_frictionSlip = 1.4f;
      // Set once, since the vehicle keeps its steering value; step() renews only the engine force.
      car->setSteeringValue(i >= 2 ? d.car_steer_angle * math::kDegToRad : 0.0f, i);
    }
    im.world.addAction(car.get());
    im.cars.push_back(std::move(car));
  }
}

RawBulletScene::~RawBulletScene() {
  Impl& im = *impl_;
  // Must come before the members are destroyed: they are declared after the world and die first,
  // which would leave it with dangling pointers.
  for (auto& c : im.cars) im.world.removeAction(c.get());
  for (auto& o : im.objects) im.world.removeCollisionObject(o.get());
}

void RawBulletScene::step() {
  Impl& im = *impl_;
  // The same speed limit as the engine's cars, so that both worlds keep circling.
  for (auto& car : im.cars) {
    const btRigidBody* chassis = car->getRigidBody();
    // Column 2 is the car's forward axis in world space, so this is signed forward speed; sliding
    // sideways does not count.
    const float kmh = chassis->getWorldTransform().getBasis().getColumn(2).dot(chassis->getLinearVelocity()) * 3.6f;
    // With a limit of 30, force is full up to 20 km/h, half at 25 and zero from 30 on.
    const float force = im.engine_force * std::clamp((im.max_speed - kmh) / 10.0f, 0.0f, 1.0f);
    // Of 6000 N each front wheel gets 900 and each rear wheel 2100.
    for (int i = 0; i < 4; ++i) car->applyEngineForce(force * (i >= 2 ? 0.3f : 0.7f) * 0.5f, i);
  }
  // Zero substeps makes Bullet advance by exactly this time in one go, without accumulating or
  // interpolating.
  im.world.stepSimulation(PhysicsWorld::kFixedStep, 0, PhysicsWorld::kFixedStep);
}

// The index is not checked; it follows the order of the description's cars.
Vec3 RawBulletScene::car_position(int index) const {
  return from_bt(impl_->cars[static_cast<std::size_t>(index)]->getRigidBody()->getWorldTransform().getOrigin());
}

}  // namespace sd
