// When a box counts as hidden behind a solid ellipsoid: checked against brute force (points of
// the box, each ray from the eye solved against the ellipsoid) on hand-picked and random cases.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/window/occlusion.h"

namespace {

using sd::Vec3;
using sd::window::Box;
using sd::window::hidden_behind;
using sd::window::Occluder;

// True when the segment from `eye` to `p` passes through the inside of the ellipsoid.
bool ray_blocked(const Occluder& o, Vec3 eye, Vec3 p) {
  // Solve in the ellipsoid's own axes (orthogonal ones here).
  auto local = [&](Vec3 v) {
    const Vec3 d = v - o.centre;
    // Dividing by the squared axis length measures the point in radii, so the ellipsoid becomes
    // the unit sphere: with an axis of (10, 0, 0), x = 10 gives 100 / 100 = 1. A mirrored axis
    // only flips a sign, which the squares below cancel.
    return Vec3{sd::dot(d, o.axis[0]) / o.axis[0].sqr_length(), sd::dot(d, o.axis[1]) / o.axis[1].sqr_length(),
                sd::dot(d, o.axis[2]) / o.axis[2].sqr_length()};
  };
  const Vec3 a = local(eye), b = local(p), d = b - a;
  // The coefficients of |a + t d|² = 1, where t runs from 0 at the eye to 1 at the point.
  const float qa = sd::dot(d, d), qb = 2 * sd::dot(a, d), qc = sd::dot(a, a) - 1;
  const float disc = qb * qb - 4 * qa * qc;
  // A ray that only grazes the surface counts as open, so touching the edge is not being hidden.
  if (disc <= 0) return false;
  const float t = (-qb - std::sqrt(disc)) / (2 * qa);  // where the segment enters
  // A box in front stays visible: eye at z -50, point at -30 and radius 10 give a = -5, d = 2, so
  // t = (20 - 4) / 8 = 2, past the point. An eye inside the ellipsoid gives a negative t and also
  // blocks nothing.
  return t > 0 && t < 1;
}

// Samples a 7 by 7 by 7 grid that includes the corners, and stops at the first point in view.
bool every_point_blocked(const Box& box, const Occluder& o, Vec3 eye) {
  constexpr int kSteps = 6;
  for (int i = 0; i <= kSteps; ++i)
    for (int j = 0; j <= kSteps; ++j)
      for (int k = 0; k <= kSteps; ++k) {
        Vec3 p = box.centre;
        const int s[3] = {i, j, k};
        // Maps steps 0, 3 and 6 to -1, 0 and 1 along each half-extent vector, so turned or skewed
        // boxes work too.
        for (int a = 0; a < 3; ++a) p += box.half[a] * (2.0f * static_cast<float>(s[a]) / kSteps - 1);
        if (!ray_blocked(o, eye, p)) return false;
      }
  return true;
}

Box cube(Vec3 centre, float half) { return {centre, {{half, 0, 0}, {0, half, 0}, {0, 0, half}}}; }
Occluder ball(Vec3 centre, Vec3 radii) { return {centre, {{radii.x, 0, 0}, {0, radii.y, 0}, {0, 0, radii.z}}}; }

TEST(Occlusion, ABoxIsHiddenOnlyWhenEveryRayToItGoesThroughTheHill) {
  const Occluder hill = ball({0, 0, 0}, {10, 10, 10});
  const Vec3 eye{0, 0, -50};
  struct Case {
    const char* what;
    Box box;
    Occluder occluder;
    Vec3 eye;
    bool hidden;
  };
  // At 90 m from the eye the hill covers a radius of 90 tan(asin(0.2)) = 18.4 m.
  const Case cases[] = {
      {"far behind, in the middle", cube({0, 0, 40}, 1), hill, eye, true},
      {"behind, within the edge", cube({0, 15, 40}, 2), hill, eye, true},
      {"behind, its top over the edge", cube({0, 17, 40}, 2), hill, eye, false},
      {"beside the hill", cube({30, 0, 40}, 2), hill, eye, false},
      {"in front of the hill", cube({0, 0, -30}, 1), hill, eye, false},
      {"inside the hill, behind its near side", cube({0, 0, 2}, 0.5f), hill, eye, true},
      {"large, around the hill", cube({0, 0, 0}, 30), hill, eye, false},
      {"the eye within reach of the near plane", cube({0, 0, 40}, 1), hill, {0, 0, -10.2f}, false},
      {"a mirrored hill (drawn inside out)", cube({0, 0, 40}, 1), Occluder{{0, 0, 0}, {{-10, 0, 0}, {0, 10, 0}, {0, 0, 10}}}, eye, false},
      {"a flat hill: behind its low part", cube({0, 0, 150}, 1), ball({0, -8, 0}, {100, 40, 80}), {0, 5, -200}, true},
      {"a flat hill: over its top", cube({0, 60, 150}, 1), ball({0, -8, 0}, {100, 40, 80}), {0, 5, -200}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool got = hidden_behind(c.box, c.occluder, c.eye, 0.6f);
    EXPECT_EQ(got, c.hidden);
    // Brute force backs up only a "hidden" answer; a wrong "visible" is caught by the table alone.
    if (got) {
      EXPECT_TRUE(every_point_blocked(c.box, c.occluder, c.eye)) << "hidden, yet some point shows";
    }
  }
}

TEST(Occlusion, NoRandomBoxCalledHiddenShowsAPoint) {
  // The fixed seed repeats the same cases in every run of a build, so a reported case number can
  // be found again.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  int hidden = 0;
  for (int i = 0; i < 3000; ++i) {
    // The radii stay positive (12 ± 8, 8 ± 6), and the hill begins at z = 40 - 20 = 20 or beyond,
    // so the eye at z = 0 is always outside it.
    const Occluder o = ball({u(rng) * 20, u(rng) * 5, 60 + u(rng) * 20}, {12 + u(rng) * 8, 8 + u(rng) * 6, 12 + u(rng) * 8});
    const Vec3 eye{u(rng) * 5, 2 + u(rng) * 2, 0};
    const Vec3 centre{u(rng) * 40, u(rng) * 20, 100 + u(rng) * 60};
    const float a = u(rng) * 3.1416f;
    // Turned about y by `a`, and usually skewed as well, because the random stretch scales one
    // component of a vector and not the other.
    const Box box{centre, {{std::cos(a) * (1 + 3 * std::fabs(u(rng))), 0, std::sin(a) * 2}, {0, 0.5f + std::fabs(u(rng)) * 3, 0},
                           {-std::sin(a) * 0.5f, 0, std::cos(a) * (0.5f + std::fabs(u(rng)) * 6)}}};
    if (!hidden_behind(box, o, eye, 0.6f)) continue;
    ++hidden;
    ASSERT_TRUE(every_point_blocked(box, o, eye)) << "case " << i;
  }
  EXPECT_GT(hidden, 100) << "the cases should hide some boxes, or they test nothing";
}

}  // namespace
