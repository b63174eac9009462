#pragma once
// A chase camera: keeps its own object behind and above the target, looking along the
// target's heading and tilted down by pitch_angle, and eases toward that pose.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sd {

class Transform;

class CameraRig : public Component {
 public:
  Transform* target = nullptr;
  float distance = 6.5f;    // m behind the target
  float height = 2.6f;      // m above the target
  float pitch_angle = 12;   // degrees, downward
  float follow_speed = 6;   // 1/s: the share of the gap closed per second
  float turn_speed = 4;     // 1/s
  float max_lag = 2.5f;     // m the eased place may fall behind the desired one: the car keeps
                            // a readable size at top speed

  // Jumps straight to the pose it would ease toward.
  void snap();
  void start() override { snap(); }
  void late_update() override;

 private:
  bool desired(Vec3& position, Quat& rotation);
  float yaw_ = 0;
};

}  // namespace sd
