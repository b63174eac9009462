#pragma once
// Vectors, rotations and the scalar helpers the game uses.
// Left-handed, +y up, +z forward, +x right; angles in degrees at the API.

#include <cmath>

namespace sd {

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vec3&) const = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqr_length() const { return x * x + y * y + z * z; }
  Vec3 normalized() const;
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat identity() { return {}; }
  // Normalises what it is given; a zero-length or non-finite quaternion becomes the identity.
  static Quat from_components(float x, float y, float z, float w);
  // Euler angles in degrees, applied z, then x, then y.
  static Quat euler(Vec3 degrees);
  static Quat angle_axis(float degrees, Vec3 axis);
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());

  Quat operator*(Quat o) const;
  Vec3 operator*(Vec3 v) const;
  constexpr bool operator==(const Quat&) const = default;

  Quat inverse() const { return {-x, -y, -z, w}; }
  // Euler angles in degrees, each in [0, 360).
  Vec3 euler_angles() const;
};

constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

namespace math {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float distance(Vec3 a, Vec3 b);
// Moves along the straight line by at most max_step and never passes the target.
Vec3 move_towards(Vec3 current, Vec3 target, float max_step);
float move_towards(float current, float target, float max_step);
Vec3 project_on_plane(Vec3 v, Vec3 normal);
// Normalised linear blend along the shorter arc; t is clamped to [0, 1].
Quat blend(Quat a, Quat b, float t);
// Spherical blend along the shorter arc; t is clamped to [0, 1].
Quat slerp(Quat a, Quat b, float t);
float angle_between(Quat a, Quat b);
float lerp(float a, float b, float t);  // t clamped to [0, 1]
Vec3 lerp(Vec3 a, Vec3 b, float t);     // t clamped to [0, 1]
float clamp01(float t);
float round_half_even(float v);
int round_to_int(float v);  // halves to even, saturating at the int range
float floor(float v);
int floor_to_int(float v);  // saturating at the int range
// Wraps an angle in degrees into [0, 360).
float wrap_degrees(float deg);

}  // namespace math
}  // namespace sd
