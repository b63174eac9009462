#pragma once
// One wheel of a CarController: its object's position in the car is the suspension mount.
// A wheel is a ray, not a shape: it raises no trigger or collision events.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sd {

class Transform;

class WheelCollider : public Component {
 public:
  float radius = 0.35f;                 // m
  float suspension_rest_length = 0.3f;  // m from the mount to the wheel centre, unloaded
  float suspension_stiffness = 40000;   // N/m
  float suspension_damping = 3000;      // N·s/m
  float friction = 1.4f;                // grip: the largest friction force per newton of load
  Transform* visual = nullptr;          // optional: posed at the wheel (steer and spin) each frame
  bool grounded = false;                // refreshed after every fixed step

  bool is_grounded() const { return grounded; }
};

}  // namespace sd
