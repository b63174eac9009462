#pragma once
// A driving line read from a road's pieces (the layout's "s0", "s1", ... boxes), and the pedal
// presses that follow it: steer toward a point ahead on the line, and keep under the speed at
// which the bends ahead can be taken, braking early enough to get there.

#include <cstddef>
#include <vector>

#include "platform/core/math.h"

namespace sd {

class Transform;

struct LinePedals {
  bool gas = false;
  bool brake = false;
  bool left = false;
  bool right = false;
};

struct LineTuning {
  float top_speed = 200;     // km/h on a straight: above the car's own top, so the gas stays down
  float side_grip = 7.5f;    // m/s² of sideways pull the car holds in a bend
  float braking = 7;         // m/s² the brakes give
  float steer_dead_band = 1.2f;  // degrees of heading error left alone
};

class DrivingLine {
 public:
  // The centre line along the tops of `road`'s pieces; empty when it has none.
  static DrivingLine from_road(const Transform& road, LineTuning tuning = {});
  explicit DrivingLine(std::vector<Vec3> points, LineTuning tuning = {});

  bool empty() const { return points_.size() < 2; }
  const std::vector<Vec3>& points() const { return points_; }
  // km/h the line allows at each point: the bend there and the braking for those ahead.
  const std::vector<float>& speed_limits() const { return limits_; }

  // What to press this frame for a car at `position` heading `forward` at `kmh`.
  LinePedals drive(Vec3 position, Vec3 forward, float kmh);

 private:
  Vec3 ahead(Vec3 p, float lead);
  float limit_near(float lead_m) const;

  std::vector<Vec3> points_;
  std::vector<float> along_;   // metres from the first point
  std::vector<float> limits_;  // km/h
  LineTuning tuning_;
  std::size_t seg_ = 0;
  float seg_t_ = 0;
};

}  // namespace sd
