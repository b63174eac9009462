#pragma once
// An arcade car on a raycast vehicle: a Rigidbody with colliders for the chassis, four
// WheelCollider children, and five PedalButtons that drive it. Gas pulls forward; brake slows
// and, once stopped, reverses; left/right steer; handbrake locks and loosens the rear wheels.
// A car told to hold still brakes to rest and stays there, whatever the pedals say.

#include <memory>

#include "platform/core/component.h"
#include "platform/vehicle/car_tuning.h"

namespace sd {

class PedalButton;
class WheelCollider;

class CarController : public Component {
 public:
  // Wheels, in this order in every list: rear left, rear right, front left, front right.
  // Slots left empty take the WheelColliders below the car in scene order.
  WheelCollider* rear_left = nullptr;
  WheelCollider* rear_right = nullptr;
  WheelCollider* front_left = nullptr;
  WheelCollider* front_right = nullptr;
  // Pedals; one left empty is looked up by role among the scene's PedalButtons.
  PedalButton* gas = nullptr;
  PedalButton* brake = nullptr;
  PedalButton* left = nullptr;
  PedalButton* right = nullptr;
  PedalButton* handbrake = nullptr;

  // A car table entry: when one is named, it sets the top speed, engine, brakes and steering
  // below, the Rigidbody's mass and the wheels' grip as the car is created.
  CarTuning tuning;
  float engine_force = 6000;          // N at the drive wheels together
  float reverse_force = 3500;         // N
  float brake_force = 11000;          // N at all wheels together
  float handbrake_force = 7000;       // N at the rear wheels together
  float engine_braking = 900;         // N at all wheels together while no pedal is held
  float max_speed = 190;              // km/h: the engine fades out over the last 10 km/h
  float max_reverse_speed = 35;       // km/h
  float front_drive = 0.3f;           // share of the engine force on the front wheels, 0..1
  float max_steer_angle = 32;         // degrees, at rest
  float high_speed_steer_angle = 7;   // degrees, at max_speed
  float steer_speed = 160;            // degrees per second
  float air_drag = 0.8f;              // N per (m/s)²
  float rolling_resistance = 0.02f;   // force per newton of weight, against the rolling
  float roll_influence = 0.1f;        // 0..1: how far side grip tips the car over
  float handbrake_grip = 0.45f;       // rear grip factor while the handbrake is on
  float speed_kmh = 0;                // refreshed after every fixed step
  // The speed as the latest fixed step began: a contact that step found is solved within it,
  // so this is the speed at the moment of the contact, before the impact changed it.
  float contact_speed_kmh = 0;
  bool hold_still = false;            // full brakes, no engine, no reverse

  CarController();
  ~CarController() override;

  // km/h along the car's forward axis: negative when reversing, 0 when falling straight down.
  float speed() const { return speed_kmh; }
  float speed_at_contact() const { return contact_speed_kmh; }
  float steer_angle() const;  // degrees, positive to the right
  int grounded_wheels() const;
  WheelCollider* wheel(int index) const;  // 0..3 in the order above

  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void late_update() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sd
