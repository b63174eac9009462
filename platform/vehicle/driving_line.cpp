/*
 * Turns a road into a line of points with a speed limit at each, then picks the pedals that follow
 * it. The constructor works out distances and limits once; each drive call then places the car on
 * the line, aims at a point ahead and compares its speed with the limits nearby. That place is
 * kept between calls and never moves back, so one object serves one car on one pass.
 */
#include "platform/vehicle/driving_line.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/transform.h"

namespace sd {

namespace {
constexpr float kKmh = 3.6f;
constexpr float kPi = 3.14159265358979323846f;

// Zero along +z and growing toward +x, so a larger heading lies to the right.
float heading_of(Vec3 d) { return std::atan2(d.x, d.z); }

float wrap_pi(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}
}  // namespace

DrivingLine DrivingLine::from_road(const Transform& road, LineTuning tuning) {
  std::vector<Vec3> line;
  // Stops at the first missing number: with s0, s1 and s3, the last is ignored. Two pieces give
  // three points.
  for (std::size_t i = 0;; ++i) {
    const Transform* s = road.find("s" + std::to_string(i));
    if (!s) break;
    const Quat q = s->rotation();
    const Vec3 f = q * Vec3::forward();
    const Vec3 top = s->position() + q * Vec3::up() * (s->lossy_scale().y * 0.5f);
    const float half = s->lossy_scale().z * 0.5f;
    // Pieces overlap at the joints of a bend: the joint is where both centre lines meet.
    if (line.empty()) line.push_back(top - f * half);
    line.push_back(top + f * half);
  }
  return DrivingLine(std::move(line), tuning);
}

DrivingLine::DrivingLine(std::vector<Vec3> points, LineTuning tuning) : points_(std::move(points)), tuning_(tuning) {
  const std::size_t n = points_.size();
  along_.assign(n, 0.0f);
  for (std::size_t i = 1; i < n; ++i) along_[i] = along_[i - 1] + (points_[i] - points_[i - 1]).length();
  limits_.assign(n, tuning_.top_speed);
  if (n < 3) return;
  // The bend at a point: the turn between its two pieces over the length they share.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const float turn = std::fabs(wrap_pi(heading_of(points_[i + 1] - points_[i]) - heading_of(points_[i] - points_[i - 1])));
    const float span = 0.5f * (along_[i + 1] - along_[i - 1]);
    if (turn < 1e-4f) continue;
    // A turn of 0.1 rad over 10 m is a radius of 100 m; at 7.5 m/s² of side grip that allows
    // sqrt(750) = 27.4 m/s, about 99 km/h.
    const float radius = span / turn;
    limits_[i] = std::min(tuning_.top_speed, std::sqrt(tuning_.side_grip * radius) * kKmh);
  }
  // Back from each limit: no faster than the brakes can shed before it.
  for (std::size_t i = n - 1; i-- > 0;) {
    const float v_next = limits_[i + 1] / kKmh;
    const float d = along_[i + 1] - along_[i];
    limits_[i] = std::min(limits_[i], std::sqrt(v_next * v_next + 2 * tuning_.braking * d) * kKmh);
  }
}

Vec3 DrivingLine::ahead(Vec3 p, float lead) {
  float best = 1e30f, best_t = 0;
  std::size_t best_i = seg_;
  // Looks at four pieces at most, from the last place on, so a nearby later stretch of road can't
  // capture the car.
  for (std::size_t i = seg_; i + 1 < points_.size() && i < seg_ + 4; ++i) {
    const Vec3 a = points_[i], d = points_[i + 1] - a;
    const float t = std::clamp(dot(p - a, d) / std::max(dot(d, d), 1e-6f), 0.0f, 1.0f);
    const float dist = (a + d * t - p).length();
    if (dist < best) best = dist, best_i = i, best_t = t;
  }
  seg_ = best_i;
  seg_t_ = best_t;
  float left = lead;
  Vec3 from = points_[seg_] + (points_[seg_ + 1] - points_[seg_]) * best_t;
  for (std::size_t i = seg_; i + 1 < points_.size(); ++i) {
    const float len = (points_[i + 1] - from).length();
    if (len >= left) return from + (points_[i + 1] - from).normalized() * left;
    left -= len;
    from = points_[i + 1];
  }
  // The lead runs past the end, so the last piece is extended straight.
  const Vec3 d = (points_.back() - points_[points_.size() - 2]).normalized();
  return points_.back() + d * left;
}

// The lowest limit from here to `lead_m` metres on.
float DrivingLine::limit_near(float lead_m) const {
  const float here = along_[seg_] + seg_t_ * (along_[seg_ + 1] - along_[seg_]);
  // Starts with the next point's limit even when it lies beyond lead_m.
  float v = limits_[seg_ + 1];
  for (std::size_t i = seg_ + 1; i < points_.size() && along_[i] <= here + lead_m; ++i) v = std::min(v, limits_[i]);
  return v;
}

LinePedals DrivingLine::drive(Vec3 position, Vec3 forward, float kmh) {
  LinePedals p;
  if (empty()) return p;
  const float mps = std::max(0.0f, kmh) / kKmh;
  // Must come before limit_near, which reads the place stored by ahead.
  const Vec3 target = ahead(position, std::max(10.0f, mps * 0.55f));
  const float err = wrap_pi(heading_of(target - position) - heading_of(forward)) * math::kRadToDeg;
  p.right = err > tuning_.steer_dead_band;
  p.left = err < -tuning_.steer_dead_band;
  const float limit = limit_near(mps * 0.5f + 5);
  // Between the two thresholds the car coasts, which keeps the pedals from flickering: at a limit
  // of 100, gas below 98 and brake above 104.
  p.gas = kmh < limit - 2;
  p.brake = kmh > limit + 4;
  return p;
}

}  // namespace sd
