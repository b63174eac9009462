#pragma once
// Drives the player's car along a level's road with the pedals alone, as a player would:
// steers toward a point a little ahead on the road's centre line and holds a steady speed.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/driving/drive_world.h"

namespace sdtest {

class Autopilot {
 public:
  Autopilot(DriveWorld& w, const std::string& road, float kmh = 70) : w_(w), kmh_(kmh) {
    sd::Transform& group = w.object(road).transform();
    for (std::size_t i = 0;; ++i) {
      sd::Transform* s = group.find("s" + std::to_string(i));
      if (!s) break;
      const sd::Quat q = s->rotation();
      const sd::Vec3 f = q * sd::Vec3::forward();
      const sd::Vec3 top = s->position() + q * sd::Vec3::up() * (s->lossy_scale().y * 0.5f);
      const float half = s->lossy_scale().z * 0.5f;
      if (line_.empty()) line_.push_back(top - f * half);
      line_.push_back(top + f * half);
    }
  }

  bool has_road() const { return line_.size() >= 2; }

  // One frame of driving.
  void drive() {
    const sd::Vec3 at = w_.pose().position();
    const sd::Vec3 target = ahead(at, 12);
    const sd::Vec3 fwd = w_.pose().forward();
    const float heading = std::atan2(fwd.x, fwd.z);
    const float wanted = std::atan2(target.x - at.x, target.z - at.z);
    float err = (wanted - heading) * sd::math::kRadToDeg;
    while (err > 180) err -= 360;
    while (err < -180) err += 360;
    w_.pedal("right").pressing = err > 1.5f;
    w_.pedal("left").pressing = err < -1.5f;
    const float speed = w_.controller().speed();
    w_.pedal("gas").pressing = speed < kmh_;
    w_.pedal("brake").pressing = speed > kmh_ + 15;
    w_.step();
  }

 private:
  // The centre-line point `lead` metres past the one nearest to `p`.
  sd::Vec3 ahead(sd::Vec3 p, float lead) {
    float best = 1e30f, best_t = 0;
    std::size_t best_i = seg_;
    for (std::size_t i = seg_; i + 1 < line_.size() && i < seg_ + 3; ++i) {
      const sd::Vec3 a = line_[i], d = line_[i + 1] - a;
      const float t = std::clamp(sd::dot(p - a, d) / std::max(sd::dot(d, d), 1e-6f), 0.0f, 1.0f);
      const float dist = (a + d * t - p).length();
      if (dist < best) best = dist, best_i = i, best_t = t;
    }
    seg_ = best_i;
    float left = lead;
    sd::Vec3 from = line_[seg_] + (line_[seg_ + 1] - line_[seg_]) * best_t;
    for (std::size_t i = seg_; i + 1 < line_.size(); ++i) {
      const float len = (line_[i + 1] - from).length();
      if (len >= left) return from + (line_[i + 1] - from).normalized() * left;
      left -= len;
      from = line_[i + 1];
    }
    // Past the last point: straight on.
    const sd::Vec3 d = (line_.back() - line_[line_.size() - 2]).normalized();
    return line_.back() + d * left;
  }

  DriveWorld& w_;
  float kmh_;
  std::vector<sd::Vec3> line_;
  std::size_t seg_ = 0;
};

}  // namespace sdtest
