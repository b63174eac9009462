#pragma once
// The physics benchmark's yardstick: static boxes, trigger boxes, crates and raycast cars
// built straight on Bullet with the engine's settings, without components, transforms or
// events in between.

#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace sd {

struct RawBox {
  Vec3 position;
  Vec3 size = Vec3::one();  // full extents, metres
};

struct RawSceneDesc {
  std::vector<RawBox> statics;
  std::vector<RawBox> triggers;
  std::vector<RawBox> crates;
  float crate_mass = 20;    // kg
  std::vector<Vec3> cars;   // starting points, facing +z; the test car's shape and tuning
  float car_engine_force = 6000;  // N, 30 % at the front wheels
  float car_steer_angle = 20;     // degrees, to the right
  float car_max_speed = 30;       // km/h: the engine fades out over the last 10 km/h
  bool exact_wheel_rays = true;   // false: Bullet's btDefaultVehicleRaycaster
};

class RawBulletScene {
 public:
  explicit RawBulletScene(const RawSceneDesc& desc);
  ~RawBulletScene();
  RawBulletScene(const RawBulletScene&) = delete;
  RawBulletScene& operator=(const RawBulletScene&) = delete;

  void step();  // one fixed step of 0.02 s
  Vec3 car_position(int index) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sd
