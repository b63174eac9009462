/*
 * Vector, quaternion and scalar maths. A product of rotations applies its right-hand factor first,
 * and public angles are in degrees. Degenerate or non-finite lengths fall back to a zero vector or
 * the identity instead of spreading NaN. euler_angles() undoes euler() by way of a matrix, and
 * look_rotation() goes the other way, from axes to matrix to quaternion.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <climits>

namespace sd {

// Lengths in double so that large finite components do not overflow to infinity.
Vec3 Vec3::normalized() const {
  const double len = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
  // Written as a negation so that a NaN length is caught as well.
  if (!(len > 1e-12) || !std::isfinite(len)) return Vec3::zero();
  return {float(x / len), float(y / len), float(z / len)};
}

Quat Quat::from_components(float x, float y, float z, float w) {
  const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
  if (!(n > 1e-12) || !std::isfinite(n)) return Quat::identity();
  return {float(x / n), float(y / n), float(z / n), float(w / n)};
}

Quat Quat::angle_axis(float degrees, Vec3 axis) {
  const Vec3 a = axis.normalized();
  if (a == Vec3::zero()) return Quat::identity();
  // A quaternion holds half the angle: 90 degrees about y gives (0, 0.7071, 0, 0.7071).
  const float half = degrees * math::kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
  const Quat qz = angle_axis(d.z, Vec3{0, 0, 1});
  const Quat qx = angle_axis(d.x, Vec3{1, 0, 0});
  const Quat qy = angle_axis(d.y, Vec3{0, 1, 0});
  return qy * qx * qz;  // z first, then x, then y
}

Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y,
          w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w,
          w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  // v' = v + 2w(u x v) + 2 u x (u x v), with u the vector part
  const Vec3 u{x, y, z};
  // This short form holds for unit quaternions. With 90 degrees about y, (0, 0, 1) gives t =
  // (1.414, 0, 0) and ends as (1, 0, 0).
  const Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

namespace {

struct Mat3 {
  float m[3][3];
};

Mat3 to_matrix(Quat q) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
           {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
           {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

Quat from_matrix(const Mat3& a) {
  const float trace = a.m[0][0] + a.m[1][1] + a.m[2][2];
  Quat q;
  // Each branch divides by four times a component that is not small. Here that is w: the identity
  // has trace 3, so s = 4 and w = 1.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(a.m[2][1] - a.m[1][2]) / s, (a.m[0][2] - a.m[2][0]) / s, (a.m[1][0] - a.m[0][1]) / s, 0.25f * s};
  } else if (a.m[0][0] > a.m[1][1] && a.m[0][0] > a.m[2][2]) {
    // x is the largest component: a half turn about x has the diagonal 1, -1, -1, so s = 4 and x =
    // 1.
    const float s = std::sqrt(1.0f + a.m[0][0] - a.m[1][1] - a.m[2][2]) * 2;
    q = {0.25f * s, (a.m[0][1] + a.m[1][0]) / s, (a.m[0][2] + a.m[2][0]) / s, (a.m[2][1] - a.m[1][2]) / s};
  } else if (a.m[1][1] > a.m[2][2]) {
    const float s = std::sqrt(1.0f + a.m[1][1] - a.m[0][0] - a.m[2][2]) * 2;
    q = {(a.m[0][1] + a.m[1][0]) / s, 0.25f * s, (a.m[1][2] + a.m[2][1]) / s, (a.m[0][2] - a.m[2][0]) / s};
  } else {
    const float s = std::sqrt(1.0f + a.m[2][2] - a.m[0][0] - a.m[1][1]) * 2;
    q = {(a.m[0][2] + a.m[2][0]) / s, (a.m[1][2] + a.m[2][1]) / s, 0.25f * s, (a.m[1][0] - a.m[0][1]) / s};
  }
  // Removes the rounding left by the divisions.
  return Quat::from_components(q.x, q.y, q.z, q.w);
}

}  // namespace

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
  const Vec3 f = forward.normalized();
  if (f == Vec3::zero()) return Quat::identity();
  Vec3 r = cross(up, f).normalized();
  if (r == Vec3::zero()) {
    // Looking straight along `up`: any right vector perpendicular to forward will do.
    r = cross(Vec3::forward(), f).normalized();
    // Reached when forward lies along Vec3::forward() too, which makes that cross product zero as
    // well.
    if (r == Vec3::zero()) r = Vec3::right();
  }
  // Already of unit length, since f and r are perpendicular unit vectors. It replaces the given
  // up, which may be tilted towards forward.
  const Vec3 u = cross(f, r);
  // The axes form the columns, so the matrix takes x, y and z to right, up and forward.
  const Mat3 m{{{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}}};
  return from_matrix(m);
}

Vec3 Quat::euler_angles() const {
  // R = Ry * Rx * Rz; row 1 is (cos x sin z, cos x cos z, -sin x).
  const Mat3 a = to_matrix(Quat::from_components(x, y, z, w));
  const float sx = std::clamp(-a.m[1][2], -1.0f, 1.0f);
  // Never negative, so the pitch stays between -90 and 90 degrees until it is wrapped.
  const float cx = std::hypot(a.m[1][0], a.m[1][1]);
  float ex, ez;
  if (cx > 1e-5f) {
    ex = std::atan2(sx, cx);
    ez = std::atan2(a.m[1][0], a.m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    ex = sx > 0 ? 1.5707963f : -1.5707963f;
    // Only the combined turn of yaw and roll is determined here, so the roll can be fixed at 0.
    ez = 0;
  }
  // Yaw from R * Rz(-z) = Ry * Rx, which stays accurate near the lock.
  const float sz = std::sin(ez), cz = std::cos(ez);
  // The first column of Ry * Rx is (cos y, 0, -sin y), which yields both arguments whatever x is.
  const float ey = std::atan2(a.m[2][1] * sz - a.m[2][0] * cz, a.m[0][0] * cz - a.m[0][1] * sz);
  return {math::wrap_degrees(ex * math::kRadToDeg), math::wrap_degrees(ey * math::kRadToDeg),
          math::wrap_degrees(ez * math::kRadToDeg)};
}

namespace math {

float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

Vec3 move_towards(Vec3 current, Vec3 target, float max_step) {
  const Vec3 d = target - current;
  const float dist = d.length();
  // A zero, negative or NaN step stays put.
  if (!(max_step > 0)) return current;
  if (dist <= max_step || dist == 0.0f) return target;
  return current + d / dist * max_step;
}

float move_towards(float current, float target, float max_step) {
  if (!(max_step > 0)) return current;
  // Landing on the target itself avoids overshoot: from 0 to 10 in steps of 4 gives 4, 8, 10.
  if (std::fabs(target - current) <= max_step) return target;
  return current + (target > current ? max_step : -max_step);
}

Vec3 project_on_plane(Vec3 v, Vec3 normal) {
  const float nn = dot(normal, normal);
  // A normal this short defines no plane, so v comes back unchanged.
  if (!(nn > 1e-12f)) return v;
  // Dividing by nn spares the caller a unit normal: v (3, 4, 0) with normal (0, 2, 0) gives 8 / 4
  // = 2 and leaves (3, 0, 0).
  return v - normal * (dot(v, normal) / nn);
}

float clamp01(float t) {
  if (!(t > 0)) return 0;  // NaN too
  return t > 1 ? 1 : t;
}

Quat blend(Quat a, Quat b, float t) {
  t = clamp01(t);
  // q and -q are the same rotation; flipping b's sign takes the shorter way round.
  const float sign = dot(a, b) < 0 ? -1.0f : 1.0f;
  const float s = 1 - t, u = t * sign;
  return Quat::from_components(a.x * s + b.x * u, a.y * s + b.y * u, a.z * s + b.z * u, a.w * s + b.w * u);
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Close to parallel, sin(theta) nears 0 and the divisions below lose accuracy, while the
  // straight blend is nearly the same.
  if (d > 0.9995f) return blend(a, b, t);
  const float theta = std::acos(std::min(d, 1.0f));
  const float sa = std::sin((1 - t) * theta) / std::sin(theta);
  const float sb = std::sin(t * theta) / std::sin(theta);
  return Quat::from_components(a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb);
}

float angle_between(Quat a, Quat b) {
  // The absolute value treats q and -q as equal, and the cap keeps rounding above 1 from making
  // acos return NaN.
  const float d = std::min(std::fabs(dot(a, b)), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }

// In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
float round_half_even(float v) { return std::nearbyint(v); }

namespace {
int saturate_to_int(float v) {
  if (std::isnan(v)) return 0;
  // Casting a float outside int's range is undefined, so the limits come first. INT_MAX has no
  // exact float, hence the test against 2^31.
  if (v >= 2147483648.0f) return INT_MAX;
  if (v < -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}
}  // namespace

int round_to_int(float v) { return saturate_to_int(std::nearbyint(v)); }
float floor(float v) { return std::floor(v); }
int floor_to_int(float v) { return saturate_to_int(std::floor(v)); }

float wrap_degrees(float deg) {
  if (!std::isfinite(deg)) return 0;
  // fmod keeps the sign of its input: -390 gives -30, which the next step turns into 330.
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative such as -0.000001 plus 360 rounds to exactly 360, which must become 0.
  if (r >= 360.0f) r -= 360.0f;
  return r == 0.0f ? 0.0f : r;  // no -0
}

}  // namespace math
}  // namespace sd
