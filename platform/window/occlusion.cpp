#include "platform/window/occlusion.h"

#include <algorithm>
#include <cmath>

#include "platform/window/mesh_builder.h"

namespace sd::window {

Occluder occluder_of(const Box& box, float inside) {
  return {box.centre, {box.half[0] * inside, box.half[1] * inside, box.half[2] * inside}};
}

bool hidden_behind(const Box& box, const Occluder& o, Vec3 eye, float clear) {
  // In the space where the occluder is the unit ball: lines stay lines, so "the segment from the
  // eye meets the ball" holds there exactly when it holds in the world.
  const Vec3 r0 = cross(o.axis[1], o.axis[2]), r1 = cross(o.axis[2], o.axis[0]), r2 = cross(o.axis[0], o.axis[1]);
  // A mirrored ball is drawn inside out (its far side only): it hides nothing.
  const float det = dot(o.axis[0], r0);
  if (!(det > 1e-9f)) return false;
  auto to_ball = [&](Vec3 p) {
    const Vec3 d = p - o.centre;
    return Vec3{dot(r0, d) / det, dot(r1, d) / det, dot(r2, d) / det};
  };
  // The eye well outside, as the near plane must not cut into the occluder.
  PointLamp near_eye{eye, clear, {}};
  if (reaches(near_eye, Box{o.centre, {o.axis[0], o.axis[1], o.axis[2]}})) return false;
  const Vec3 e = to_ball(eye);
  const float l = e.length();
  if (!(l > 1.001f)) return false;
  const Vec3 toward = e * (1 / l);
  // The tangent cone from the eye touches the ball along a circle; the disc in that circle's
  // plane lies inside the ball. A point in the cone and beyond that plane is reached only
  // through the disc, so through the ball. Both are convex: checking the corners is enough.
  const float cos_half = std::sqrt(1 - 1 / (l * l));
  const float plane = 1 / l;
  constexpr float kMargin = 1e-3f;
  for (int i = 0; i < 8; ++i) {
    Vec3 corner = box.centre;
    for (int k = 0; k < 3; ++k) corner += box.half[k] * ((i >> k) & 1 ? 1.0f : -1.0f);
    const Vec3 p = to_ball(corner);
    if (!(dot(p, toward) < plane - kMargin)) return false;
    const Vec3 d = p - e;
    const float dl = d.length();
    if (!(-dot(d, toward) > dl * (cos_half + kMargin))) return false;
  }
  return true;
}

float sphere_mesh_inside() {
  const MeshData m = build_primitive("sphere");
  float nearest = 0.5f;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    auto at = [&](std::size_t k) {
      const MeshVertex& v = m.vertices[m.indices[i + k]];
      return Vec3{v.px, v.py, v.pz};
    };
    const Vec3 a = at(0), b = at(1), c = at(2);
    const Vec3 n = cross(b - a, c - a);
    const float len = n.length();
    if (len > 0) nearest = std::min(nearest, std::fabs(dot(n, a)) / len);
  }
  return nearest / 0.5f;
}

}  // namespace sd::window
