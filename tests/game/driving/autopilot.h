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
  // A road broken by jump gaps goes on in `road`2, `road`3, ...: the line runs straight
  // across each gap, where the ramp carries the car.
  Autopilot(DriveWorld& w, const std::string& road, float kmh = 70) : w_(w), kmh_(kmh) {
    for (int part = 1;; ++part) {
      sd::GameObject* group = w->find(part == 1 ? road : road + std::to_string(part));
      if (!group) break;
      bool first = true;
      for (std::size_t i = 0;; ++i) {
        sd::Transform* s = group->transform().find("s" + std::to_string(i));
        if (!s) break;
        const sd::Quat q = s->rotation();
        const sd::Vec3 f = q * sd::Vec3::forward();
        const sd::Vec3 top = s->position() + q * sd::Vec3::up() * (s->lossy_scale().y * 0.5f);
        const float half = s->lossy_scale().z * 0.5f;
        // A road in one piece with gaps: the line runs straight across each gap too.
        if (first || (line_.back() - (top - f * half)).length() > 2) {
          line_.push_back(top - f * half);
          width_.push_back(s->lossy_scale().x);
        }
        line_.push_back(top + f * half);
        width_.push_back(s->lossy_scale().x);
        first = false;
      }
    }
  }

  bool has_road() const { return line_.size() >= 2; }

  // Full gas wherever the road allows: the pilot brakes ahead of each bend to the speed it
  // takes that bend at, `bend_kmh` for a 25-degree turn in one joint or a curve of 60 m
  // radius (faster round gentler ones), slows for roads narrower than 9 m, and looks further
  // ahead the faster it goes. The same line for every car.
  void race_the_bends(float bend_kmh) { bend_kmh_ = bend_kmh; }

  // One frame of driving.
  void drive() {
    const sd::Vec3 at = w_.pose().position();
    const float speed = w_.controller().speed();
    const sd::Vec3 target = ahead(at, bend_kmh_ > 0 ? std::max(12.0f, speed / 3.6f * 0.45f) : 12.0f);
    const sd::Vec3 fwd = w_.pose().forward();
    const float heading = std::atan2(fwd.x, fwd.z);
    const float wanted = std::atan2(target.x - at.x, target.z - at.z);
    float err = (wanted - heading) * sd::math::kRadToDeg;
    while (err > 180) err -= 360;
    while (err < -180) err += 360;
    if (bend_kmh_ > 0) {
      // Steers against the turn it is already making, as a driver does at speed.
      float yaw_rate = (heading - last_heading_) * sd::math::kRadToDeg;
      while (yaw_rate > 180) yaw_rate -= 360;
      while (yaw_rate < -180) yaw_rate += 360;
      err -= yaw_rate / std::max(w_->delta_time(), 1e-4f) * 0.2f;
      last_heading_ = heading;
    }
    w_.pedal("right").pressing = err > 1.5f;
    w_.pedal("left").pressing = err < -1.5f;
    const float wanted_kmh = bend_kmh_ > 0 ? bend_limit(at) : kmh_;
    w_.pedal("gas").pressing = speed < wanted_kmh;
    w_.pedal("brake").pressing = speed > wanted_kmh + (bend_kmh_ > 0 ? 4 : 15);
    w_.step();
  }

 private:
  // The fastest speed from which the car can still slow down, at `kBrake`, to every bend
  // within reach ahead.
  float bend_limit(sd::Vec3 at) const {
    constexpr float kBrake = 6;           // m/s²: a gentle stop that any of the cars makes
    constexpr float kCurveRadius = 60;    // m: the curve taken at bend_kmh
    constexpr float kNarrow = 9;          // m: narrower roads are taken slower
    float limit = 1e9f, dist = (line_[seg_ + 1] - at).length();
    for (std::size_t j = seg_ + 1; j + 1 < line_.size() && dist < 300; ++j) {
      const sd::Vec3 a = line_[j] - line_[j - 1], b = line_[j + 1] - line_[j];
      const float turn = std::fabs(std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z)) * sd::math::kRadToDeg;
      if (turn > 1) {
        // A sharp joint counts by its angle, a curve of short pieces by its radius.
        const float radius = 0.5f * (a.length() + b.length()) / (turn * sd::math::kDegToRad);
        const float v = bend_kmh_ / 3.6f * std::min(std::sqrt(25 / turn), std::sqrt(radius / kCurveRadius));
        limit = std::min(limit, std::sqrt(v * v + 2 * kBrake * dist) * 3.6f);
      }
      if (width_[j] < kNarrow) {
        const float v = (25 + 9 * width_[j]) / 3.6f;
        limit = std::min(limit, std::sqrt(v * v + 2 * kBrake * dist) * 3.6f);
      }
      dist += b.length();
    }
    return limit;
  }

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
  float bend_kmh_ = 0;  // 0: a steady kmh_
  float last_heading_ = 0;  // radians
  std::vector<sd::Vec3> line_;
  std::vector<float> width_;  // the road's width at each point of the line
  std::size_t seg_ = 0;
};

}  // namespace sdtest
