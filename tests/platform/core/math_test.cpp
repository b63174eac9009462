// Vectors, rotations and scalar helpers.

#include "platform/core/math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using sd::Quat;
using sd::Vec3;

// Table-driven checks of the vector, quaternion and scalar helpers in sd and sd::math. The helpers
// below return assertion results, so a failed check prints the values involved, and each test runs
// its rows under SCOPED_TRACE to name the failing one. Rotations are compared by what they do to
// the basis vectors, because one rotation has two quaternions. Much of the input sits on edges:
// NaN, infinity, zero length, values whose squares overflow a float, and angles next to a full
// turn.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Nine significant digits are enough to tell any two different floats apart, so a mismatch in the
// last bit still shows in the message.
std::string str(Vec3 v) {
  std::ostringstream s;
  s.precision(9);
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

std::string str(Quat q) {
  std::ostringstream s;
  s.precision(9);
  s << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
  return s.str();
}

// The tolerance applies to each component, not to the distance between the points. A NaN in either
// vector fails, since every comparison with NaN is false.
testing::AssertionResult near(Vec3 a, Vec3 b, float tol = 1e-4f) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << str(a) << " vs " << str(b);
}

// Same rotation (q and -q alike): the rotated basis agrees.
testing::AssertionResult same_rotation(Quat a, Quat b, float tol = 1e-4f) {
  // Three axes pin down the whole rotation; a single one would miss a turn about itself. The
  // tolerance bounds each component of the rotated axes, and 1e-4 is about 0.006 degrees.
  for (Vec3 axis : {Vec3::right(), Vec3::up(), Vec3::forward()})
    if (!near(a * axis, b * axis, tol))
      return testing::AssertionFailure() << str(a) << " vs " << str(b) << " differ on " << str(axis);
  return testing::AssertionSuccess();
}

// Takes the length over all four components. A NaN length fails the comparison and so reports
// failure.
testing::AssertionResult unit(Quat q) {
  const float n = std::sqrt(dot(q, q));
  if (std::fabs(n - 1) < 1e-5f) return testing::AssertionSuccess();
  return testing::AssertionFailure() << str(q) << " has length " << n;
}

// Shortest signed difference between two angles in degrees.
float angle_diff(float a, float b) {
  // The result lies between 0 and 180 and ignores full turns: 359.9999 against 0 gives 0.0001, not
  // 359.9999. Since 360 and 0 count as equal here, the tests check the range separately.
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

testing::AssertionResult in_degree_range(Vec3 e) {
  // The range test is written as a negation so that NaN fails it. The sign bit is checked as well
  // because -0.0 passes v >= 0.
  for (float v : {e.x, e.y, e.z})
    if (!(v >= 0.0f && v < 360.0f) || std::signbit(v))
      return testing::AssertionFailure() << str(e) << " leaves [0, 360)";
  return testing::AssertionSuccess();
}

// Positive angles turn forward (+z) towards right (+x), as the Conventions test pins down.
Quat yaw(float deg) { return Quat::angle_axis(deg, Vec3::up()); }

TEST(MathVec3, MoveTowards) {
  struct Case {
    const char* name;
    Vec3 from, to;
    float step;
    Vec3 want;
  };
  // The vector (3, 4, 0) has length 5, so a step of 1 covers a fifth of it and lands on (0.6, 0.8,
  // 0). The diagonal row takes its step from distance() itself, so that step equals the computed
  // distance whatever the rounding. Zero, negative and NaN steps must leave the point where it is.
  const std::vector<Case> cases = {
      {"small step", {0, 0, 0}, {3, 4, 0}, 1, {0.6f, 0.8f, 0}},
      {"small step from offset start", {1, 1, 1}, {1, 1, -9}, 2.5f, {1, 1, -1.5f}},
      {"exact step", {0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},
      {"exact step on a diagonal", {0.1f, 0.2f, 0.3f}, {1.7f, -2.9f, 0.05f},
       sd::math::distance({0.1f, 0.2f, 0.3f}, {1.7f, -2.9f, 0.05f}), {1.7f, -2.9f, 0.05f}},
      {"huge step", {1, 2, 3}, {-4, 5, 6}, 1e30f, {-4, 5, 6}},
      {"infinite step", {1, 2, 3}, {-4, 5, 6}, kInf, {-4, 5, 6}},
      {"zero distance", {2, 2, 2}, {2, 2, 2}, 1, {2, 2, 2}},
      {"zero step", {0, 0, 0}, {3, 4, 0}, 0, {0, 0, 0}},
      {"negative step", {0, 0, 0}, {3, 4, 0}, -1, {0, 0, 0}},
      {"NaN step", {0, 0, 0}, {3, 4, 0}, kNaN, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 got = sd::math::move_towards(c.from, c.to, c.step);
    EXPECT_TRUE(near(got, c.want, 1e-5f));
    // The tolerance above is not enough at the ends: code that waits for position == target would
    // never finish if the last step landed a rounding error away. Both this check and the next run
    // for the zero distance row.
    if (c.want == c.to) {
      EXPECT_EQ(got, c.to) << "must land exactly, got " << str(got);
    }
    if (c.want == c.from) {
      EXPECT_EQ(got, c.from) << "must stay, got " << str(got);
    }
  }
}

TEST(MathVec3, MoveTowardsNeverPassesTarget) {
  // Steps a hair short of the distance, along awkward diagonals.
  const std::vector<Vec3> targets = {{1, 1, 1}, {0.1f, -0.7f, 0.3f}, {1000.3f, -2.7f, 55.1f}, {1e-3f, 2e-3f, 0}};
  // The targets mix large, tiny and uneven components so that rounding differs on each axis.
  for (Vec3 to : targets) {
    SCOPED_TRACE(str(to));
    const Vec3 from{0.25f, -0.5f, 0.125f};
    const float dist = sd::math::distance(from, to);
    // nextafter gives the largest float below the distance, the hardest case: the step is still
    // short of the target, but rounding could carry the result past it.
    for (float step : {std::nextafter(dist, 0.0f), dist * 0.999f, dist * 0.5f}) {
      const Vec3 got = sd::math::move_towards(from, to, step);
      // Between the two ends both differences point the same way and the dot product is positive.
      // Past the target, to - got turns round and the product goes negative.
      EXPECT_GE(dot(got - from, to - got), 0.0f) << "passed the target at " << str(got);
      // The slack is relative to the step, so it allows only for rounding in the move and in
      // distance() at each scale.
      EXPECT_LE(sd::math::distance(from, got), step * (1 + 1e-6f));
    }
  }
}

TEST(MathScalar, MoveTowards) {
  struct Case {
    const char* name;
    float from, to, step, want;
  };
  // The last row has a target one float above 1 and a far larger step, so the result must be the
  // target itself, not 1.001.
  const std::vector<Case> cases = {
      {"small step up", 1, 4, 0.5f, 1.5f},
      {"small step down", 1, -4, 0.5f, 0.5f},
      {"exact step", 1, 4, 3, 4},
      {"huge step", 1, -4, 1e30f, -4},
      {"infinite step", 1, -4, kInf, -4},
      {"zero distance", 7, 7, 1, 7},
      {"zero step", 1, 4, 0, 1},
      {"negative step", 1, 4, -2, 1},
      {"NaN step", 1, 4, kNaN, 1},
      {"step larger than the remaining ulp", 1, std::nextafter(1.0f, 2.0f), 1e-3f, std::nextafter(1.0f, 2.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exact equality is intended: a partial step such as 1 + 0.5 has no rounding, and the other
    // rows must return one of their inputs unchanged.
    EXPECT_EQ(sd::math::move_towards(c.from, c.to, c.step), c.want);
  }
}

TEST(MathVec3, Normalized) {
  struct Case {
    const char* name;
    Vec3 in, want;
  };
  // Squaring 3e19 gives 9e38, beyond the largest float of about 3.4e38, so a plain sum of squares
  // in float would become infinite. In the next row even the true length, about 4.2e38, does not
  // fit. Zero, NaN and infinite input must give the zero vector, so no NaN spreads to the caller.
  const std::vector<Case> cases = {
      {"axis", {0, -7, 0}, {0, -1, 0}},
      {"3-4-5", {3, 0, 4}, {0.6f, 0, 0.8f}},
      {"large components", {3e19f, 4e19f, 0}, {0.6f, 0.8f, 0}},
      {"largest floats", {3e38f, 0, -3e38f}, {0.70710678f, 0, -0.70710678f}},
      {"zero", {0, 0, 0}, {0, 0, 0}},
      {"NaN", {kNaN, 1, 0}, {0, 0, 0}},
      {"infinite", {kInf, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(near(c.in.normalized(), c.want, 1e-6f));
  }
}

TEST(MathVec3, Distance) {
  struct Case {
    Vec3 a, b;
    float want;
  };
  // The rows are picked for whole results. In the last one the differences are 2, 3 and 6, so the
  // distance is the root of 4 + 9 + 36, which is 7, even though the points lie far from the
  // origin.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {3, 4, 0}, 5},
      {{-1, -2, -3}, {-1, -2, -3}, 0},
      {{1, -2, 2}, {0, 0, 0}, 3},
      {{-1, 0, 0}, {1, 0, 0}, 2},
      {{1000, 2000, 3000}, {1002, 2003, 3006}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(str(c.a) + " " + str(c.b));
    EXPECT_FLOAT_EQ(sd::math::distance(c.a, c.b), c.want);
    // Swapping the points must not change the result.
    EXPECT_FLOAT_EQ(sd::math::distance(c.b, c.a), c.want);
  }
}

TEST(MathVec3, ProjectOnPlane) {
  struct Case {
    const char* name;
    Vec3 v, normal, want;
  };
  // The part of v along the normal is removed, scaled by the normal's squared length so that the
  // normal need not be a unit vector. For (1, 0, 0) and (1, 1, 0) that part is 1/2 of the normal,
  // leaving (0.5, -0.5, 0). A zero normal defines no plane, and v comes back unchanged.
  const std::vector<Case> cases = {
      {"ground plane", {1, 2, 3}, {0, 1, 0}, {1, 0, 3}},
      {"unnormalised normal", {1, 2, 3}, {0, -5, 0}, {1, 0, 3}},
      {"diagonal normal", {1, 0, 0}, {1, 1, 0}, {0.5f, -0.5f, 0}},
      {"along the normal", {0, 0, 4}, {0, 0, 2}, {0, 0, 0}},
      {"already in the plane", {3, 0, -2}, {0, 1, 0}, {3, 0, -2}},
      {"zero normal", {1, 2, 3}, {0, 0, 0}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(near(sd::math::project_on_plane(c.v, c.normal), c.want, 1e-6f));
  }
}

TEST(MathQuat, Conventions) {
  struct Case {
    const char* name;
    Quat q;
    Vec3 in, want;
  };
  // These rows fix the handedness and the order of composition that other rotation code relies on.
  // For euler {90, 90, 90}, roll takes right to up, pitch takes up to forward, and yaw takes
  // forward back to right, hence {1, 0, 0}. Another order would end elsewhere.
  const std::vector<Case> cases = {
      {"yaw turns forward to right", yaw(90), Vec3::forward(), Vec3::right()},
      {"pitch turns forward down", Quat::angle_axis(90, Vec3::right()), Vec3::forward(), -Vec3::up()},
      {"roll turns right to up", Quat::angle_axis(90, Vec3::forward()), Vec3::right(), Vec3::up()},
      {"euler applies z, then x, then y", Quat::euler({90, 90, 90}), Vec3::right(), {1, 0, 0}},
      {"euler z then x", Quat::euler({90, 0, 90}), Vec3::right(), {0, 0, 1}},
      {"product applies the right factor first", yaw(90) * Quat::angle_axis(90, Vec3::right()), Vec3::up(),
       {1, 0, 0}},
      {"zero axis is no rotation", Quat::angle_axis(45, Vec3::zero()), {1, 2, 3}, {1, 2, 3}},
      {"unnormalised axis", Quat::angle_axis(180, {0, 7, 0}), {1, 2, 3}, {-1, 2, -3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(near(c.q * c.in, c.want, 1e-6f));
    EXPECT_TRUE(unit(c.q));
  }
  // The same order with three different angles and no right angles, so that swapped axes or
  // factors cannot cancel out by symmetry.
  EXPECT_TRUE(same_rotation(Quat::euler({10, 20, 30}), Quat::angle_axis(20, Vec3::up()) *
                                                           Quat::angle_axis(10, Vec3::right()) *
                                                           Quat::angle_axis(30, Vec3::forward())));
}

TEST(MathQuat, LookRotation) {
  struct Case {
    const char* name;
    Vec3 dir, up;
    Vec3 want_up;  // zero: any up at right angles to the direction
  };
  const Vec3 y = Vec3::up();
  // The expected up is the given up with its part along the direction removed, then normalised.
  // For (0, 1, 1) that leaves (0, 0.5, -0.5), which scales to (0, 0.7071, -0.7071). When the
  // direction is parallel or almost parallel to up, or up is zero, nothing usable is left, so the
  // row only asks for some valid frame.
  const std::vector<Case> cases = {
      {"forward", {0, 0, 1}, y, {0, 1, 0}},
      {"back", {0, 0, -1}, y, {0, 1, 0}},
      {"right", {1, 0, 0}, y, {0, 1, 0}},
      {"left", {-1, 0, 0}, y, {0, 1, 0}},
      {"unnormalised diagonal", {3, 0, 3}, y, {0, 1, 0}},
      {"up and forward", {0, 1, 1}, y, {0, 0.70710678f, -0.70710678f}},
      {"down and back", {0, -2, -2}, y, {0, 0.70710678f, -0.70710678f}},
      {"straight up", {0, 1, 0}, y, {0, 0, 0}},
      {"straight down", {0, -3, 0}, y, {0, 0, 0}},
      {"nearly straight up", {1e-7f, 1, 0}, y, {0, 0, 0}},
      {"up along +x", {0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
      {"unnormalised, tilted up", {0, 0, 1}, {0, 2, -5}, {0, 1, 0}},
      {"along an up of +x", {2, 0, 0}, {1, 0, 0}, {0, 0, 0}},
      {"along an up of +z", {0, 0, 1}, {0, 0, 1}, {0, 0, 0}},
      {"zero up", {1, 0, 1}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Quat q = Quat::look_rotation(c.dir, c.up);
    // An assert, not an expect: once a component is NaN or infinite the checks below would only
    // add noise. It ends the whole test at that row.
    ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) << str(q);
    EXPECT_TRUE(unit(q));
    EXPECT_TRUE(near(q * Vec3::forward(), c.dir.normalized(), 1e-5f));
    const Vec3 up = q * Vec3::up();
    // The zero vector is a marker in the table, not an expected value. The roll is then free, but
    // the up axis must still be at right angles to the direction.
    if (c.want_up == Vec3::zero()) {
      EXPECT_NEAR(dot(up, c.dir.normalized()), 0.0f, 1e-5f);
    } else {
      EXPECT_TRUE(near(up, c.want_up, 1e-5f));
    }
  }
  // A zero direction gives no heading, and the result is the identity, not NaN. This and the next
  // two calls leave out the up argument, so they cover its default too.
  EXPECT_EQ(Quat::look_rotation(Vec3::zero()), Quat::identity());
  EXPECT_TRUE(same_rotation(Quat::look_rotation({1, 0, 0}), yaw(90)));
  EXPECT_TRUE(same_rotation(Quat::look_rotation({0, 0, -1}), yaw(180)));
}

TEST(MathQuat, EulerReadBack) {
  struct Case {
    Vec3 in, want;
  };
  // Floats near 360 are about 3e-5 apart, so wrapping -1e-6 by adding 360 rounds to exactly 360,
  // which is outside the range. Those angles must read back as 0. The neighbouring rows at 0.0001
  // from a full turn are large enough to survive on either side.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{350, 200, 100}, {350, 200, 100}},
      {{-0.0001f, 0, 0}, {359.9999f, 0, 0}},
      {{0, -0.0001f, 0}, {0, 359.9999f, 0}},
      {{0, 0, -0.0001f}, {0, 0, 359.9999f}},
      {{0.0001f, 0.0001f, 0.0001f}, {0.0001f, 0.0001f, 0.0001f}},
      {{359.9999f, 359.9999f, 359.9999f}, {359.9999f, 359.9999f, 359.9999f}},
      {{-1e-6f, -1e-6f, -1e-6f}, {0, 0, 0}},
      {{360, 360, 360}, {0, 0, 0}},
      {{720, -720, 1080}, {0, 0, 0}},
      {{-80, -90, -90}, {280, 270, 270}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 0, -90}, {0, 0, 270}},
      {{-45, -135, -180}, {315, 225, 180}},
      // Pitch past the vertical reads back as the equivalent upright-range triple.
      {{120, 0, 0}, {60, 180, 180}},
      {{0, 180, 0}, {0, 180, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(str(c.in));
    const Quat q = Quat::euler(c.in);
    const Vec3 got = q.euler_angles();
    // Needed beside the angle checks, because angle_diff would accept 360 in place of 0.
    EXPECT_TRUE(in_degree_range(got));
    EXPECT_LT(angle_diff(got.x, c.want.x), 2e-3f) << str(got);
    EXPECT_LT(angle_diff(got.y, c.want.y), 2e-3f) << str(got);
    EXPECT_LT(angle_diff(got.z, c.want.z), 2e-3f) << str(got);
    // Guards against three angles that each look right but do not belong together.
    EXPECT_TRUE(same_rotation(Quat::euler(got), q));
    // Negated quaternion, same rotation, same angles.
    const Vec3 neg = Quat{-q.x, -q.y, -q.z, -q.w}.euler_angles();
    // Compares the raw numbers without allowing for full turns, so one sign of the quaternion may
    // not read 0 where the other reads nearly 360.
    EXPECT_TRUE(near(neg, got, 1e-3f));
  }
}

TEST(MathQuat, EulerGimbal) {
  struct Case {
    Vec3 in;
    // Pitch stays well defined at the pole, so it is checked in every row, even where yaw and roll
    // are left open.
    float want_x;
    std::optional<Vec3> want;  // locked exactly: roll folds into yaw
  };
  // With pitch at 90, yaw and roll turn about the same axis and only yaw minus roll survives: {90,
  // 40, 10} reads back as yaw 30, and {90, 0, 30} as -30, which wraps to 330. At -90 (270) it is
  // the sum: {-90, 40, 10} gives 50, and 200 + 300 = 500 wraps to 140. The rows just short of the
  // pole must keep the pitch and still rebuild the rotation.
  const std::vector<Case> cases = {
      {{90, 0, 0}, 90, Vec3{90, 0, 0}},
      {{90, 30, 0}, 90, Vec3{90, 30, 0}},
      {{90, 0, 30}, 90, Vec3{90, 330, 0}},
      {{90, 40, 10}, 90, Vec3{90, 30, 0}},
      {{-90, 40, 10}, 270, Vec3{270, 50, 0}},
      {{270, 200, 300}, 270, Vec3{270, 140, 0}},
      {{450, 10, 20}, 90, Vec3{90, 350, 0}},
      {{89.99f, 10, 20}, 89.99f, {}},
      {{89.9f, 10, 20}, 89.9f, {}},
      {{-89.95f, 100, 200}, 270.05f, {}},
      {{89.5f, 33, 77}, 89.5f, {}},
      {{-89.8f, 250, 5}, 270.2f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(str(c.in));
    const Quat q = Quat::euler(c.in);
    const Vec3 got = q.euler_angles();
    EXPECT_TRUE(in_degree_range(got));
    EXPECT_LT(angle_diff(got.x, c.want_x), 2e-3f) << str(got);
    if (c.want) {
      EXPECT_LT(angle_diff(got.y, c.want->y), 2e-3f) << str(got);
      EXPECT_LT(angle_diff(got.z, c.want->z), 2e-3f) << str(got);
    }
    // Holds for every row, locked or not: however the turn is split between yaw and roll, the
    // angles must rebuild the same rotation.
    EXPECT_TRUE(same_rotation(Quat::euler(got), q)) << "read back " << str(got);
  }
}

TEST(MathQuat, EulerRoundTripGrid) {
  // The pitches crowd around both poles and include values past the vertical, where reading angles
  // back is most delicate. With 13 yaws and 10 rolls for each of the 14 pitches this makes 1820
  // combinations.
  const std::vector<float> pitches = {-90, -89.999f, -89.9f, -60, -0.001f, 0, 30, 89.7f, 89.99f, 89.9999f, 90,
                                      120, 180, 269.95f};
  for (float x : pitches)
    for (float y = -180; y <= 360; y += 45)
      for (float z = -180; z <= 360; z += 60) {
        const Quat q = Quat::euler({x, y, z});
        const Vec3 got = q.euler_angles();
        // Asserts stop at the first bad combination, so one fault does not print hundreds of
        // failures.
        ASSERT_TRUE(in_degree_range(got)) << str({x, y, z});
        ASSERT_TRUE(same_rotation(Quat::euler(got), q)) << str({x, y, z}) << " read back " << str(got);
      }
}

TEST(MathQuat, FromComponents) {
  struct Case {
    const char* name;
    Quat in, want;
  };
  // Normalising must work at both ends of the float range: 3e19 squared overflows, and 3e-10 is
  // tiny but still has a direction, so it must not be taken for zero. Zero, NaN and infinite input
  // fall back to the identity.
  const std::vector<Case> cases = {
      {"all zeros", {0, 0, 0, 0}, Quat::identity()},
      {"already unit", {0, 0.6f, 0, 0.8f}, {0, 0.6f, 0, 0.8f}},
      {"scaled up", {0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}},
      {"scaled down", {0.01f, 0.01f, 0.01f, 0.01f}, {0.5f, 0.5f, 0.5f, 0.5f}},
      {"negative w kept", {0, 0, 0, -2}, {0, 0, 0, -1}},
      {"large components", {3e19f, 0, 0, 4e19f}, {0.6f, 0, 0, 0.8f}},
      {"largest floats", {3e38f, 0, 0, 3e38f}, {0.70710678f, 0, 0, 0.70710678f}},
      {"small components", {0, 0, 3e-10f, 4e-10f}, {0, 0, 0.6f, 0.8f}},
      {"NaN", {kNaN, 0, 0, 1}, Quat::identity()},
      {"infinite", {0, kInf, 0, 1}, Quat::identity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Quat got = Quat::from_components(c.in.x, c.in.y, c.in.z, c.in.w);
    // Compares components instead of using same_rotation, which could not tell (0, 0, 0, -1) from
    // the identity and so would miss a flipped sign.
    EXPECT_NEAR(got.x, c.want.x, 1e-6f) << str(got);
    EXPECT_NEAR(got.y, c.want.y, 1e-6f) << str(got);
    EXPECT_NEAR(got.z, c.want.z, 1e-6f) << str(got);
    EXPECT_NEAR(got.w, c.want.w, 1e-6f) << str(got);
  }
}

TEST(MathQuat, Blend) {
  struct Case {
    const char* name;
    Quat a, b;
    float t;
    Quat want;
  };
  // The same rotation as yaw(90) with every component negated. Its dot product with the identity
  // is negative, so mixing the two without flipping a sign would go the long way round.
  const Quat flipped90{-yaw(90).x, -yaw(90).y, -yaw(90).z, -yaw(90).w};
  // Yaw 170 and yaw -170 are 20 degrees apart through 180, so halfway is 180 and three quarters is
  // 170 + 15 = 185. Mixing the angles as plain numbers would pass through 0 instead. A NaN factor
  // must return the start, not a NaN rotation.
  const std::vector<Case> cases = {
      {"start", yaw(10), yaw(80), 0, yaw(10)},
      {"end", yaw(10), yaw(80), 1, yaw(80)},
      {"halfway", Quat::identity(), yaw(90), 0.5f, yaw(45)},
      {"across the 180 flip", yaw(170), yaw(-170), 0.5f, yaw(180)},
      {"across the 180 flip, near the end", yaw(170), yaw(-170), 0.75f, yaw(185)},
      {"negated target takes the shorter arc", Quat::identity(), flipped90, 0.5f, yaw(45)},
      {"t below 0 clamps", yaw(10), yaw(80), -1, yaw(10)},
      {"t above 1 clamps", yaw(10), yaw(80), 2, yaw(80)},
      {"NaN t stays at the start", yaw(10), yaw(80), kNaN, yaw(10)},
      {"same rotation, opposite sign", yaw(30), Quat{-yaw(30).x, -yaw(30).y, -yaw(30).z, -yaw(30).w}, 0.5f, yaw(30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Quat got = sd::math::blend(c.a, c.b, c.t);
    EXPECT_TRUE(unit(got));
    // The tolerance is ten times that of the slerp test.
    EXPECT_TRUE(same_rotation(got, c.want, 1e-3f));
  }
}

TEST(MathQuat, Slerp) {
  struct Case {
    const char* name;
    Quat a, b;
    float t;
    Quat want;
  };
  // The quarter point of a 90 degree arc separates slerp from a normalised linear mix, which would
  // reach only about 21.6 degrees instead of 22.5; at the halfway point both agree. In the nearly
  // equal row the cosine between the quaternions rounds to 1 in float, so a formula that divides
  // by the sine of the angle needs another path there.
  const std::vector<Case> cases = {
      {"quarter way turns a quarter of the angle", Quat::identity(), yaw(90), 0.25f, yaw(22.5f)},
      {"across the 180 flip", yaw(170), yaw(-170), 0.25f, yaw(175)},
      {"nearly equal", yaw(10), yaw(10.01f), 0.5f, yaw(10.005f)},
      {"t below 0 clamps", yaw(10), yaw(80), -3, yaw(10)},
      {"t above 1 clamps", yaw(10), yaw(80), 3, yaw(80)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Quat got = sd::math::slerp(c.a, c.b, c.t);
    EXPECT_TRUE(unit(got));
    EXPECT_TRUE(same_rotation(got, c.want, 1e-4f));
  }
}

TEST(MathScalar, RoundHalfEven) {
  struct Case {
    float in, want;
  };
  // Ties go to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. Adding a half and
  // flooring would fail on 0.49999997, whose sum rounds up to 1, and on 8388609, which is already
  // whole but whose sum rounds to 8388610.
  const std::vector<Case> cases = {
      {0.5f, 0},     {1.5f, 2},   {2.5f, 2},     {3.5f, 4},         {-0.5f, -0.0f},
      {-1.5f, -2},   {-2.5f, -2}, {0.49999997f, 0}, {1.4999999f, 1}, {-2.5000002f, -3},
      {8388609, 8388609}, {1e30f, 1e30f}, {kInf, kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const float got = sd::math::round_half_even(c.in);
    EXPECT_EQ(got, c.want);
    // -0.0 equals 0.0, so the check above cannot see that -0.5 must round to negative zero.
    EXPECT_EQ(std::signbit(got), std::signbit(c.want));
  }
  // Kept out of the table because NaN does not equal itself.
  EXPECT_TRUE(std::isnan(sd::math::round_half_even(kNaN)));
}

TEST(MathScalar, RoundAndFloorToInt) {
  struct Case {
    float in;
    int round, floor;
  };
  // Converting a float outside the int range is undefined in C++, so such values must be clamped
  // first. INT_MAX itself is not a float; the nearest one is 2^31, already out of range, whereas
  // -2^31 is exact. NaN gives 0. The row -0.5 shows the two functions apart: it rounds to 0 but
  // floors to -1.
  const std::vector<Case> cases = {
      {0, 0, 0},
      {0.5f, 0, 0},
      {1.5f, 2, 1},
      {2.5f, 2, 2},
      {-0.5f, 0, -1},
      {-1.5f, -2, -2},
      {-2.7f, -3, -3},
      {2147483520.0f, 2147483520, 2147483520},  // largest float below 2^31
      {2147483648.0f, INT_MAX, INT_MAX},
      {1e20f, INT_MAX, INT_MAX},
      {kInf, INT_MAX, INT_MAX},
      {-2147483648.0f, INT_MIN, INT_MIN},
      {-2147483904.0f, INT_MIN, INT_MIN},  // next float below -2^31
      {-1e20f, INT_MIN, INT_MIN},
      {-kInf, INT_MIN, INT_MIN},
      {kNaN, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(sd::math::round_to_int(c.in), c.round);
    EXPECT_EQ(sd::math::floor_to_int(c.in), c.floor);
  }
}

TEST(MathScalar, WrapDegrees) {
  struct Case {
    float in, want;
  };
  // 1e9 is exact as a float and leaves 280 after 2777777 full turns, so -1e9 gives 360 - 280 = 80.
  // For -1e-7, adding 360 rounds to 360 itself, so the result must be 0. NaN and the infinities
  // also give 0.
  const std::vector<Case> cases = {
      {0, 0},         {-0.0f, 0},     {90, 90},         {360, 0},      {720, 0},
      {-90, 270},     {-360, 0},      {405, 45},        {-405, 315},   {359.9999f, 359.9999f},
      {-0.0001f, 359.9999f}, {1e-7f, 1e-7f}, {-1e-7f, 0}, {1e9f, 280}, {-1e9f, 80},
      {kNaN, 0},      {kInf, 0},      {-kInf, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const float got = sd::math::wrap_degrees(c.in);
    EXPECT_FLOAT_EQ(got, c.want);
    EXPECT_FALSE(std::signbit(got));
    // The float comparison above accepts a few units in the last place, and 360 is only three away
    // from 359.9999f, so the upper bound needs its own check.
    EXPECT_LT(got, 360.0f);
  }
}

TEST(MathScalar, LerpClampsFactor) {
  struct Case {
    float t, want;
  };
  // A factor of 0.25 gives 2 + 8 * 0.25 = 4. Factors outside 0 to 1 stop at the ends, and NaN
  // counts as the start.
  const std::vector<Case> cases = {{0, 2}, {0.25f, 4}, {1, 10}, {-1, 2}, {5, 10}, {kNaN, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(sd::math::lerp(2.0f, 10.0f, c.t), c.want);
    // The vector's ends are chosen so that all three components follow from the scalar result: at
    // 0.25 that is 4, so the vector is (4, 2, -4).
    EXPECT_TRUE(near(sd::math::lerp(Vec3{2, 0, -2}, Vec3{10, 8, -10}, c.t), {c.want, c.want - 2, -c.want}, 1e-5f));
  }
}

}  // namespace
