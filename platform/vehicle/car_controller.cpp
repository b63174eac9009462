/*
 * Drives a car as a Bullet raycast vehicle and eases a chase camera after a target. on_enable()
 * hooks the car into the physics world; the first before_step() that finds all parts builds the
 * vehicle, and each step turns pedals into engine, brake and steering values. after_step() reads
 * back speed and wheel contact, and late_update() poses the wheel visuals. Wheels are indexed rear
 * left, rear right, front left, front right throughout, so index 2 and up means front.
 */
#include "platform/vehicle/car_controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/detail/physics_internal.h"
#include "platform/scene/registry.h"
#include "platform/vehicle/camera_rig.h"
#include "platform/vehicle/pedal_button.h"
#include "platform/vehicle/wheel_collider.h"

namespace sd {

using namespace physics_detail;

namespace {

constexpr float kGravity = 9.81f;
constexpr float kFadeKmh = 10;  // the engine fades out over this much below its limit

// Full force until 10 km/h below the limit, then a straight drop to nothing: with a limit of 120,
// 115 gives 0.5 and 120 or more gives 0.
float fade(float kmh, float limit) { return std::clamp((limit - kmh) / kFadeKmh, 0.0f, 1.0f); }

bool held(const PedalButton* p) { return p && p->pressing; }

}  // namespace

// The hook called around physics steps. A null `vehicle` means not built, and before_step() then
// tries build() again.
struct CarController::Impl final : StepHook {
  explicit Impl(CarController& c) : car(c) {}
  ~Impl() override { drop_vehicle(); }

  CarController& car;
  PhysicsWorld* physics = nullptr;
  Rigidbody* rb = nullptr;
  btRigidBody* chassis = nullptr;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::array<WheelCollider*, 4> wheels{};
  float steer_deg = 0;

  // The dynamics world keeps a bare pointer to the vehicle, so it is removed there before it is
  // freed, and the raycaster goes after the vehicle that uses it. This needs `physics` still set.
  // A second call finds nothing to do.
  void drop_vehicle() {
    if (vehicle && physics) physics->impl().dynamics->removeAction(vehicle.get());
    vehicle.reset();
    raycaster.reset();
    chassis = nullptr;
  }

  // Slots already set stay. An empty one takes the first pedal in the world with its role, or
  // stays null, which held() reads as not pressed.
  void find_pedals() {
    PedalButton** slots[] = {&car.gas, &car.brake, &car.left, &car.right, &car.handbrake};
    const char* roles[] = {"gas", "brake", "left", "right", "handbrake"};
    for (int i = 0; i < 5; ++i) {
      if (*slots[i]) continue;
      for (PedalButton* p : car.world().components_of<PedalButton>())
        if (p->role == roles[i]) {
          *slots[i] = p;
          break;
        }
    }
  }

  // Empty wheel slots take the car's WheelColliders in scene order.
  void find_wheels() {
    WheelCollider** slots[] = {&car.rear_left, &car.rear_right, &car.front_left, &car.front_right};
    std::vector<WheelCollider*> found;
    collect(car.game_object(), found);
    std::size_t next = 0;
    for (WheelCollider** slot : slots) {
      if (*slot) continue;
      // Skips wheels that already sit in a slot, so the search hands none out twice. With
      // rear_left set to the second of four found, the other slots take the first, third and
      // fourth.
      auto taken = [&](WheelCollider* w) {
        return std::any_of(std::begin(slots), std::end(slots), [w](WheelCollider** s) { return *s == w; });
      };
      while (next < found.size() && taken(found[next])) ++next;
      if (next < found.size()) *slot = found[next++];
    }
  }
  // Depth first: an object's own wheels come before those of its children.
  static void collect(GameObject& o, std::vector<WheelCollider*>& out) {
    for (const auto& c : o.components())
      if (auto* w = dynamic_cast<WheelCollider*>(c.get())) out.push_back(w);
    for (Transform* child : o.transform().children()) collect(child->game_object(), out);
  }

  // Returns false while the rigid body, its Bullet body or one of the four wheels is missing;
  // `vehicle` then stays null.
  bool build() {
    if (!physics) return false;
    rb = car.get_component<Rigidbody>();
    find_wheels();
    wheels = {car.rear_left, car.rear_right, car.front_left, car.front_right};
    if (!rb || std::any_of(wheels.begin(), wheels.end(), [](WheelCollider* w) { return !w; })) return false;
    PhysicsWorld::Impl& im = physics->impl();
    chassis = im.bullet_body(*rb);
    if (!chassis) return false;
    // Bullet stops simulating a body that sleeps, so a parked car would not answer its pedals.
    // on_disable() takes this back.
    im.set_never_sleep(*rb, true);
    find_pedals();

    raycaster = std::make_unique<WheelRaycaster>(*im.dynamics, chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
    // Right, up and forward are x, y and z, which is why forward() reads column 2 of the chassis
    // basis.
    vehicle->setCoordinateSystem(0, 1, 2);
    const Transform& body_t = car.transform();
    const Quat inv = body_t.rotation().inverse();
    for (int i = 0; i < 4; ++i) {
      WheelCollider& w = *wheels[static_cast<std::size_t>(i)];
      const Vec3 mount = inv * (w.transform().position() - body_t.position());
      // Axle toward -x makes the wheels roll toward +z.
      vehicle->addWheel(bt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0), w.suspension_rest_length, w.radius, tuning,
                        i >= 2);
    }
    tune_wheels(false);
    im.dynamics->addAction(vehicle.get());
    vehicle->resetSuspension();
    for (int i = 0; i < 4; ++i) vehicle->updateWheelTransform(i, false);
    return true;
  }

  // Runs again before each step, so wheel fields and mass changed in play take effect without a
  // rebuild. The lower bounds keep a zero mass from being divided by.
  void tune_wheels(bool handbrake_on) {
    const float mass = std::max(rb->mass, 1e-3f);
    for (int i = 0; i < 4; ++i) {
      const WheelCollider& w = *wheels[static_cast<std::size_t>(i)];
      btWheelInfo& wi = vehicle->getWheelInfo(i);
      wi.m_wheelsRadius = std::max(w.radius, 0.01f);
      wi.m_suspensionRestLength1 = std::max(w.suspension_rest_length, 0.0f);
      // Travel is in centimetres and equals the whole rest length, 30 for 0.3 m, so the spring can
      // be squeezed to nothing.
      wi.m_maxSuspensionTravelCm = wi.m_suspensionRestLength1 * 100;
      // Bullet's suspension figures are per kilogram of chassis.
      wi.m_suspensionStiffness = w.suspension_stiffness / mass;
      wi.m_wheelsDampingCompression = w.suspension_damping / mass;
      wi.m_wheelsDampingRelaxation = w.suspension_damping / mass;
      // One spring pushes with at most eight times the car's weight, about 78 kN for 1000 kg.
      wi.m_maxSuspensionForce = mass * kGravity * 8;
      wi.m_rollInfluence = car.roll_influence;
      // The handbrake scales grip on the rear wheels alone, so a factor below 1 lets the tail
      // slide.
      wi.m_frictionSlip = w.friction * (handbrake_on && i < 2 ? car.handbrake_grip : 1.0f);
    }
  }

  btVector3 forward() const { return chassis->getWorldTransform().getBasis().getColumn(2); }

  void before_step(float dt) override {
    if (!vehicle && !build()) return;
    const btVector3 fwd = forward();
    const btVector3 vel = chassis->getLinearVelocity();
    // Only motion along the nose counts, negative in reverse: a car sliding purely sideways reads
    // 0.
    const float v_fwd = fwd.dot(vel);
    const float kmh = v_fwd * 3.6f;
    // Taken before the step resolves contacts, while after_step() sets speed_kmh once it has, so a
    // crash shows as a gap between the two.
    car.contact_speed_kmh = kmh;

    const bool gas = held(car.gas), brake = held(car.brake), hand = held(car.handbrake);
    float engine = 0, braking = 0;
    // hold_still outranks both pedals, and the brake outranks the gas.
    if (car.hold_still) {
      braking = car.brake_force;
    } else if (gas && !brake) {
      // Gas while rolling backward first brakes: at -5 km/h it brakes, at -0.5 the engine pulls.
      if (kmh < -1)
        braking = car.brake_force;
      else
        engine = car.engine_force * fade(kmh, car.max_speed);
    } else if (brake) {
      // The brake pedal turns into reverse once the car is at 1 km/h or slower. Negating kmh gives
      // fade() a positive reverse speed: at -25 with a limit of 30 half the force is left.
      if (kmh > 1)
        braking = car.brake_force;
      else
        engine = -car.reverse_force * fade(-kmh, car.max_reverse_speed);
    } else {
      // Coasting slows the car; nearly stopped, it holds still on slopes.
      braking = std::fabs(kmh) < 2 ? car.brake_force * 0.25f : car.engine_braking;
    }

    // The steering limit narrows with speed: with 30 degrees at rest and 10 at top speed, half the
    // top speed allows 20. Left and right held together cancel out.
    const float speed_share = std::clamp(std::fabs(kmh) / std::max(car.max_speed, 1.0f), 0.0f, 1.0f);
    const float limit = car.max_steer_angle + (car.high_speed_steer_angle - car.max_steer_angle) * speed_share;
    const float target = (held(car.right) ? limit : 0.0f) - (held(car.left) ? limit : 0.0f);
    steer_deg = math::move_towards(steer_deg, target, car.steer_speed * dt);

    tune_wheels(hand);
    const float front = std::clamp(car.front_drive, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
      const bool is_front = i >= 2;
      // front_drive is the front axle's share, halved between its wheels: 0.25 of 4000 N gives 500
      // to each front wheel and 1500 to each rear one.
      vehicle->applyEngineForce(engine * (is_front ? front : 1 - front) * 0.5f, i);
      // Bullet takes the brake as an impulse cap per wheel per step.
      float b = braking * 0.25f;
      // The handbrake adds to the foot brake, half its force on each rear wheel.
      if (hand && !is_front) b += car.handbrake_force * 0.5f;
      // Force times step length is the impulse: 1500 N over 0.02 s gives 30 N s, so braking does
      // not depend on the step length.
      vehicle->setBrake(b * dt, i);
      vehicle->setSteeringValue(is_front ? steer_deg * math::kDegToRad : 0.0f, i);
    }

    // What the raycast vehicle lacks: air drag and rolling resistance.
    const float mass = std::max(rb->mass, 1e-3f);
    // Drag grows with the square of speed and points against the motion: a factor of 0.5 at 20 m/s
    // gives 200 N.
    btVector3 force = -vel * (vel.length() * std::max(car.air_drag, 0.0f));
    int on_ground = 0;
    for (int i = 0; i < 4; ++i) on_ground += vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    // Each wheel on the ground brings a quarter of the full rolling resistance; a car in the air
    // has none.
    if (on_ground > 0 && std::fabs(v_fwd) > 1e-4f) {
      const float roll = std::min(std::max(car.rolling_resistance, 0.0f) * mass * kGravity * on_ground / 4.0f,
                                  mass * std::fabs(v_fwd) / dt);  // never pushes it backward
      force -= fwd * (v_fwd > 0 ? roll : -roll);
    }
    chassis->applyCentralForce(force);
  }

  void after_step(float) override {
    if (!vehicle) return;
    car.speed_kmh = forward().dot(chassis->getLinearVelocity()) * 3.6f;
    for (int i = 0; i < 4; ++i)
      wheels[static_cast<std::size_t>(i)]->grounded = vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
  }

  // The vehicle points at this body and must not be used without it. The next before_step() tries
  // to build on the body the car has then.
  void body_removed(btRigidBody* body) override {
    if (body == chassis) drop_vehicle();
  }
};

CarController::CarController() : impl_(std::make_unique<Impl>(*this)) {}

CarController::~CarController() {
  // `physics` is null after on_disable(), so this acts when the car is destroyed while still
  // hooked; the physics world would otherwise keep a pointer to a freed hook.
  if (impl_->physics) impl_->physics->impl().remove_hook(impl_.get());
}

// A named tuning replaces the values set on the car and its wheels; without one they stay.
void CarController::awake() {
  if (!tuning.named()) return;
  max_speed = tuning.top_speed_kmh;
  engine_force = tuning.engine_force_n;
  brake_force = tuning.brake_force_n;
  max_steer_angle = tuning.steer_deg;
  if (auto* rb = get_component<Rigidbody>()) rb->mass = tuning.mass_kg;
  std::vector<WheelCollider*> wheels;
  Impl::collect(game_object(), wheels);
  // A slot may name a wheel outside the car's own hierarchy. It gets the tuning's grip too, and is
  // listed once.
  for (WheelCollider* w : {rear_left, rear_right, front_left, front_right})
    if (w && std::find(wheels.begin(), wheels.end(), w) == wheels.end()) wheels.push_back(w);
  for (WheelCollider* w : wheels) w->friction = tuning.grip;
}

void CarController::on_enable() {
  impl_->physics = world().system<PhysicsWorld>();
  if (impl_->physics) impl_->physics->impl().add_hook(impl_.get());
}

// The calls here need `physics`, so it is cleared after them. `grounded` is reset because no step
// updates it while the car is off.
void CarController::on_disable() {
  impl_->drop_vehicle();
  if (impl_->physics) impl_->physics->impl().remove_hook(impl_.get());
  if (impl_->rb && impl_->physics) impl_->physics->impl().set_never_sleep(*impl_->rb, false);
  impl_->physics = nullptr;
  for (WheelCollider* w : impl_->wheels)
    if (w) w->grounded = false;
}

float CarController::steer_angle() const { return impl_->steer_deg; }

int CarController::grounded_wheels() const {
  int n = 0;
  for (int i = 0; i < 4; ++i)
    if (const WheelCollider* w = wheel(i); w && w->grounded) ++n;
  return n;
}

WheelCollider* CarController::wheel(int index) const {
  switch (index) {
    case 0: return rear_left;
    case 1: return rear_right;
    case 2: return front_left;
    case 3: return front_right;
    default: return nullptr;
  }
}

void CarController::late_update() {
  btRaycastVehicle* v = impl_->vehicle.get();
  if (!v) return;
  for (int i = 0; i < 4; ++i) {
    WheelCollider* w = impl_->wheels[static_cast<std::size_t>(i)];
    if (!w || !w->visual) continue;
    // The wheel transform is refreshed before it is read; false bases it on the chassis' own
    // transform, not the interpolated one of its motion state.
    v->updateWheelTransform(i, false);
    const btTransform& t = v->getWheelTransformWS(i);
    w->visual->set_position_and_rotation(from_bt(t.getOrigin()), from_bt(t.getRotation()));
  }
}

// ---------------------------------------------------------------- CameraRig

bool CameraRig::desired(Vec3& position, Quat& rotation) {
  // Only the heading is followed, so a pitching or rolling car does not tilt the camera. When the
  // target points almost straight up or down, its flat direction gives no usable angle and the
  // last yaw_ stays.
  if (!target) return false;
  Vec3 flat = target->forward();
  flat.y = 0;
  if (flat.sqr_length() > 1e-6f) yaw_ = std::atan2(flat.x, flat.z) * math::kRadToDeg;
  const Quat heading = Quat::euler({0, yaw_, 0});
  // A target at the origin facing +z, with distance 6.5 and height 2.6, puts the camera at (0,
  // 2.6, -6.5).
  position = target->position() - heading * Vec3::forward() * distance + Vec3::up() * height;
  rotation = Quat::euler({pitch_angle, yaw_, 0});
  return true;
}

void CameraRig::snap() {
  Vec3 p;
  Quat q;
  if (desired(p, q)) transform().set_position_and_rotation(p, q);
}

void CameraRig::late_update() {
  Vec3 p;
  Quat q;
  if (!desired(p, q)) return;
  const float dt = world().delta_time();
  // Frame-rate independent easing.
  const float move = 1 - std::exp(-std::max(follow_speed, 0.0f) * dt);
  // At 4 per second a frame of 1/60 s closes about 6% of the remaining turn. The share stays below
  // 1 however long the frame, so the camera cannot overshoot.
  const float turn = 1 - std::exp(-std::max(turn_speed, 0.0f) * dt);
  Vec3 eased = math::lerp(transform().position(), p, move);
  // The gap is shortened along its own direction: 4 m with a cap of 2.5 is scaled by 0.625. The
  // division runs only when lag exceeds a cap of at least 0, so it never divides by zero.
  const Vec3 behind = eased - p;
  const float lag = behind.length(), cap = std::max(max_lag, 0.0f);
  if (lag > cap) eased = p + behind * (cap / lag);
  transform().set_position_and_rotation(eased, math::slerp(transform().rotation(), q, turn));
}

}  // namespace sd

using sd::CameraRig;
using sd::CarController;
using sd::PedalButton;
using sd::WheelCollider;

// press and release are registered as handlers, the kind Button::click() looks up by name.
SD_COMPONENT(PedalButton) {
  f.field("role", &PedalButton::role);
  f.field("pressing", &PedalButton::pressing);
  f.handler("press", &PedalButton::press);
  f.handler("release", &PedalButton::release);
}

SD_COMPONENT(WheelCollider) {
  f.field("radius", &WheelCollider::radius);
  f.field("suspension_rest_length", &WheelCollider::suspension_rest_length);
  f.field("suspension_stiffness", &WheelCollider::suspension_stiffness);
  f.field("suspension_damping", &WheelCollider::suspension_damping);
  f.field("friction", &WheelCollider::friction);
  f.field("visual", &WheelCollider::visual);
  f.field("grounded", &WheelCollider::grounded);
}

SD_COMPONENT(CarController) {
  f.field("rear_left", &CarController::rear_left);
  f.field("rear_right", &CarController::rear_right);
  f.field("front_left", &CarController::front_left);
  f.field("front_right", &CarController::front_right);
  f.field("gas", &CarController::gas);
  f.field("brake", &CarController::brake);
  f.field("left", &CarController::left);
  f.field("right", &CarController::right);
  f.field("handbrake", &CarController::handbrake);
  f.asset("tuning", &CarController::tuning, "car");
  f.field("engine_force", &CarController::engine_force);
  f.field("reverse_force", &CarController::reverse_force);
  f.field("brake_force", &CarController::brake_force);
  f.field("handbrake_force", &CarController::handbrake_force);
  f.field("engine_braking", &CarController::engine_braking);
  f.field("max_speed", &CarController::max_speed);
  f.field("max_reverse_speed", &CarController::max_reverse_speed);
  f.field("front_drive", &CarController::front_drive);
  f.field("max_steer_angle", &CarController::max_steer_angle);
  f.field("high_speed_steer_angle", &CarController::high_speed_steer_angle);
  f.field("steer_speed", &CarController::steer_speed);
  f.field("air_drag", &CarController::air_drag);
  f.field("rolling_resistance", &CarController::rolling_resistance);
  f.field("roll_influence", &CarController::roll_influence);
  f.field("handbrake_grip", &CarController::handbrake_grip);
  f.field("speed_kmh", &CarController::speed_kmh);
  f.field("contact_speed_kmh", &CarController::contact_speed_kmh);
  f.field("hold_still", &CarController::hold_still);
  // Counted from the wheels at each read, so there is no stored number to keep in step.
  f.computed("grounded_wheels", [](const CarController& c) { return sd::Value(c.grounded_wheels()); });
}

SD_COMPONENT(CameraRig) {
  f.field("target", &CameraRig::target);
  f.field("distance", &CameraRig::distance);
  f.field("max_lag", &CameraRig::max_lag);
  f.field("height", &CameraRig::height);
  f.field("pitch_angle", &CameraRig::pitch_angle);
  f.field("follow_speed", &CameraRig::follow_speed);
  f.field("turn_speed", &CameraRig::turn_speed);
}
