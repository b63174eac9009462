#pragma once
// How one car drives, as a car table gives it: "car" assets in the asset library, each
// entry with every key below, in its unit.
//   {"car": [{"name": "car1", "title": "ROOKIE", "top_speed_kmh": 190, "engine_force_n": 6000,
//             "brake_force_n": 11000, "mass_kg": 1200, "grip": 1.4, "steer_deg": 32}]}
// A field of this type names an entry; the scene load refuses an entry with a missing,
// unknown or out-of-range key, naming the key.

#include <string>

#include "platform/scene/registry.h"

namespace sd {

struct CarTuning {
  std::string name;             // the entry; empty when none is named
  std::string title;            // what the showroom calls the car
  float top_speed_kmh = 190;    // the engine fades out over the last 10 km/h
  float engine_force_n = 6000;  // at the drive wheels together
  float brake_force_n = 11000;  // at all wheels together
  float mass_kg = 1200;
  float grip = 1.4f;     // the largest side and drive force per newton of load, each wheel
  float steer_deg = 32;  // front wheels' lock at rest

  bool named() const { return !name.empty(); }
  // m/s² the engine gives the car alone, before drag: the showroom's acceleration figure.
  float engine_acceleration() const { return engine_force_n / mass_kg; }
};

// Empty when `asset` reads as a whole tuning (into `out`), else what is wrong: "mass_kg: ...".
std::string read_car_tuning(const Asset& asset, CarTuning& out);

template <>
struct FieldTraits<CarTuning> {
  static constexpr FieldKind kind = FieldKind::AssetRef;
  static Value get(const CarTuning& t) { return t.named() ? Value(t.name) : Value(); }
  static std::string set(CarTuning& out, const Value& v, const RefResolver& r);
};

}  // namespace sd
