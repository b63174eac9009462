// Transform poses: local/world conversion, rotation helpers and the setters' guards.

#include "platform/core/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_world.h"

namespace {

using sd::Quat;
using sd::Space;
using sd::Transform;
using sd::Vec3;

// Checks that transforms convert correctly between local and world space, mostly by running the
// same case on a root object and on a child of a turned or scaled parent. Objects are built from a
// local pose in a test world, changed through one call, then read back in world space. Expected
// values are worked out by hand from the axes, where yaw 90 takes +z to +x and roll 90 takes +x to
// +y. The last tests feed NaN, infinite and unnormalised values to the setters.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::string str(Vec3 v) {
  std::ostringstream s;
  s.precision(9);
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

// Compares each component on its own; a NaN on either side fails.
testing::AssertionResult near(Vec3 a, Vec3 b, float tol = 1e-4f) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << str(a) << " vs " << str(b);
}

testing::AssertionResult same_rotation(Quat a, Quat b, float tol = 1e-4f) {
  for (Vec3 axis : {Vec3::right(), Vec3::up(), Vec3::forward()})
    if (!near(a * axis, b * axis, tol)) return testing::AssertionFailure() << "differ on " << str(axis);
  return testing::AssertionSuccess();
}

// Result between 0 and 180 with full turns ignored, so 359.9999 and 0 are 0.0001 apart.
float angle_diff(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

Quat yaw(float deg) { return Quat::angle_axis(deg, Vec3::up()); }
Quat roll(float deg) { return Quat::angle_axis(deg, Vec3::forward()); }

// A local pose. The defaults put the object at the origin, unturned and at scale one; a default
// scale of zero would collapse every child onto its parent.
struct Pose {
  Vec3 position{};
  Quat rotation{};
  Vec3 scale = Vec3::one();
};

class TransformTest : public testing::Test {
 protected:
  // Creates a new object on each call and returns a reference into the world, which owns it. The
  // pose is local, so under a parent the world position differs from pose.position.
  Transform& make(const Pose& pose, Transform* parent = nullptr) {
    Transform& t = world_->create_object("o", parent ? &parent->game_object() : nullptr).transform();
    t.set_local_position(pose.position);
    t.set_local_rotation(pose.rotation);
    t.set_local_scale(pose.scale);
    return t;
  }

  sdtest::TestWorld world_;
};

TEST_F(TransformTest, LookAt) {
  struct Case {
    const char* name;
    Vec3 dir;
    Vec3 want_up;  // zero: any up at right angles to the direction
  };
  // For (1, 1, 0) the expected up is +y with its part along the direction removed: (-0.5, 0.5, 0),
  // scaled to length one.
  const std::vector<Case> cases = {
      {"forward", {0, 0, 5}, {0, 1, 0}},  {"back", {0, 0, -1}, {0, 1, 0}},
      {"right", {2, 0, 0}, {0, 1, 0}},    {"left", {-1, 0, 0}, {0, 1, 0}},
      {"up and right", {1, 1, 0}, {-0.70710678f, 0.70710678f, 0}},
      {"straight up", {0, 4, 0}, {0, 0, 0}}, {"straight down", {0, -1, 0}, {0, 0, 0}},
  };
  // A parent turned and tipped over must not bend the world-space result.
  Transform& parent = make({{5, -1, 2}, Quat::euler({30, 60, 90}), {2, 2, 2}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Transform* t : {&make({{1, 2, 3}, yaw(33)}), &make({{1, 2, 3}, yaw(33)}, &parent)}) {
      // Under the parent, the local position {1, 2, 3} lies somewhere else in the world. Aiming
      // from the actual world position makes c.dir the exact world direction for both objects.
      const Vec3 from = t->position();
      t->look_at(from + c.dir);
      const Quat q = t->rotation();
      ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
      EXPECT_TRUE(near(t->forward(), c.dir.normalized(), 1e-4f));
      // Looking straight up or down leaves the roll open, so only the right angle between up and
      // the direction is checked.
      if (c.want_up == Vec3::zero()) {
        EXPECT_NEAR(dot(t->up(), c.dir.normalized()), 0.0f, 1e-4f);
      } else {
        EXPECT_TRUE(near(t->up(), c.want_up, 1e-4f));
      }
      EXPECT_TRUE(near(t->position(), from, 1e-4f)) << "looking must not move";
    }
  }
}

TEST_F(TransformTest, LookAtOwnPositionKeepsRotation) {
  Transform& t = make({{1, 2, 3}, yaw(33)});
  // The direction is zero here. Quat::look_rotation turns that into the identity, so look_at has
  // to leave the rotation alone instead of passing the result on.
  t.look_at(t.position());
  EXPECT_TRUE(same_rotation(t.rotation(), yaw(33)));
}

TEST_F(TransformTest, Rotate) {
  struct Case {
    const char* name;
    std::optional<Quat> parent;  // rotation of the parent, if any
    Quat start;                  // local rotation
    Vec3 euler;                  // for the Euler overload, else {}
    Vec3 axis;                   // for the axis overload, else zero
    float degrees;
    Space space;
    Vec3 want_forward, want_up;
  };
  // Turned 90 degrees right: forward +x, up +y, right -z.
  // Parent rolled 90: forward +z, up -x, right +y.
  const std::vector<Case> cases = {
      {"roll about own forward", {}, yaw(90), {0, 0, 90}, {}, 0, Space::Self, {1, 0, 0}, {0, 0, 1}},
      {"roll about world forward", {}, yaw(90), {0, 0, 90}, {}, 0, Space::World, {0, 1, 0}, {-1, 0, 0}},
      {"pitch about own right", {}, yaw(90), {90, 0, 0}, {}, 0, Space::Self, {0, -1, 0}, {1, 0, 0}},
      {"pitch about world right", {}, yaw(90), {90, 0, 0}, {}, 0, Space::World, {1, 0, 0}, {0, 0, 1}},
      {"yaw about own up, parented", roll(90), {}, {0, 90, 0}, {}, 0, Space::Self, {0, 1, 0}, {-1, 0, 0}},
      {"yaw about world up, parented", roll(90), {}, {0, 90, 0}, {}, 0, Space::World, {1, 0, 0}, {0, 0, 1}},
      {"axis: own right, parented", roll(90), {}, {}, {1, 0, 0}, 90, Space::Self, {1, 0, 0}, {0, 0, 1}},
      {"axis: world right, parented", roll(90), {}, {}, {1, 0, 0}, 90, Space::World, {0, -1, 0}, {-1, 0, 0}},
      {"axis: own up, unparented", {}, yaw(90), {}, {0, 3, 0}, -90, Space::Self, {0, 0, 1}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The parent's uneven scale and offset must have no effect on the resulting directions.
    Transform* parent = c.parent ? &make({{4, 5, 6}, *c.parent, {1, 2, 3}}) : nullptr;
    Transform& t = make({{1, 2, 3}, c.start}, parent);
    const Vec3 pos = t.position();
    // A zero axis marks the rows meant for the Euler overload.
    if (c.axis == Vec3::zero())
      t.rotate(c.euler, c.space);
    else
      t.rotate(c.axis, c.degrees, c.space);
    EXPECT_TRUE(near(t.forward(), c.want_forward));
    EXPECT_TRUE(near(t.up(), c.want_up));
    EXPECT_TRUE(near(t.position(), pos)) << "rotating must not move";
  }
}

TEST_F(TransformTest, RotateAround) {
  struct Case {
    const char* name;
    std::optional<Pose> parent;
    Pose start;  // local
    Vec3 point, axis;
    float degrees;
    Vec3 want_position, want_forward;
  };
  // In the parented row the child's (0, 0, 1) is scaled to 2 and turned to +x, so it starts at
  // (12, 0, 0). A quarter turn about (10, 0, 0) takes the offset (2, 0, 0) to (0, 0, -2), hence
  // (10, 0, -2). In the negative angle row, -90 about -z equals +90 about +z, which moves the
  // offset (0, -1, 0) to (1, 0, 0).
  const std::vector<Case> cases = {
      {"about the origin", {}, {{1, 0, 0}}, {0, 0, 0}, {0, 1, 0}, 90, {0, 0, -1}, {1, 0, 0}},
      {"half turn about a point", {}, {{2, 1, 0}}, {1, 1, 0}, {0, 1, 0}, 180, {0, 1, 0}, {0, 0, -1}},
      {"about right", {}, {{0, 0, 1}}, {0, 0, 0}, {1, 0, 0}, 90, {0, -1, 0}, {0, -1, 0}},
      {"unnormalised axis, negative angle", {}, {{0, 0, 3}, yaw(90)}, {0, 1, 3}, {0, 0, -4}, -90, {1, 1, 3},
       {0, 1, 0}},
      {"point on the object only turns it", {}, {{3, 3, 3}}, {3, 3, 3}, {0, 1, 0}, 90, {3, 3, 3}, {1, 0, 0}},
      {"turned, scaled parent", Pose{{10, 0, 0}, yaw(90), {2, 2, 2}}, {{0, 0, 1}}, {10, 0, 0}, {0, 1, 0}, 90,
       {10, 0, -2}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* parent = c.parent ? &make(*c.parent) : nullptr;
    Transform& t = make(c.start, parent);
    t.rotate_around(c.point, c.axis, c.degrees);
    EXPECT_TRUE(near(t.position(), c.want_position));
    EXPECT_TRUE(near(t.forward(), c.want_forward));
    EXPECT_NEAR(sd::math::distance(t.position(), c.point), sd::math::distance(c.want_position, c.point), 1e-4f);
  }
}

TEST_F(TransformTest, PointsThroughRotatedScaledParent) {
  // Parent: at (1,2,3), turned 90 right ((x,y,z) -> (z,y,-x)), scaled (2,3,4).
  // Child: at (1,0,0) in the parent, rolled 90 ((x,y,z) -> (-y,x,z)), scaled (1,1,2).
  Transform& parent = make({{1, 2, 3}, yaw(90), {2, 3, 4}});
  Transform& child = make({{1, 0, 0}, roll(90), {1, 1, 2}}, &parent);
  struct Case {
    Vec3 local, world;
  };
  // A point is scaled, turned, then moved, first by the child and then by the parent. For (1, 2,
  // 3) the child gives (1, 2, 6), (-2, 1, 6), (-1, 1, 6); the parent gives (-2, 3, 24), (24, 3,
  // 2), (25, 5, 5).
  const std::vector<Case> cases = {
      {{0, 0, 0}, {1, 2, 1}}, {{1, 0, 0}, {1, 5, 1}},  {{0, 1, 0}, {1, 2, 3}},
      {{0, 0, 1}, {9, 2, 1}}, {{1, 2, 3}, {25, 5, 5}}, {{-1, -1, -1}, {-7, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(str(c.local));
    EXPECT_TRUE(near(child.transform_point(c.local), c.world));
    // The inverse must undo the same steps in reverse order; dividing by the scale before turning
    // back would mix up the uneven factors.
    EXPECT_TRUE(near(child.inverse_transform_point(c.world), c.local));
  }
  EXPECT_TRUE(near(child.position(), {1, 2, 1}));
  // A direction takes the rotations only. With the parent's scale applied, the result would be 3
  // long instead of 1.
  EXPECT_TRUE(near(child.transform_direction(Vec3::right()), {0, 1, 0}));
  EXPECT_TRUE(same_rotation(child.rotation(), yaw(90) * roll(90)));

  // Writing the world position goes back through the parent.
  child.set_position({25, 5, 5});
  // The stored local position becomes (-1, 1, 6), the value from which the parent's pose leads to
  // (25, 5, 5).
  EXPECT_TRUE(near(child.local_position(), parent.inverse_transform_point({25, 5, 5})));
  EXPECT_TRUE(near(child.position(), {25, 5, 5}));
}

TEST_F(TransformTest, EulerAnglesThroughParent) {
  struct Case {
    Vec3 in, want;
  };
  const std::vector<Case> cases = {
      {{10, 20, 30}, {10, 20, 30}},
      {{-0.0001f, 0, 0}, {359.9999f, 0, 0}},
      {{0, 359.9999f, 0}, {0, 359.9999f, 0}},
      {{360, 720, -90}, {0, 0, 270}},
  };
  // Turned on all three axes, so the angles must pass through the parent's inverse rotation on
  // writing and come back through it on reading.
  Transform& parent = make({{0, 0, 0}, Quat::euler({15, 25, 35})});
  for (const Case& c : cases) {
    SCOPED_TRACE(str(c.in));
    for (Transform* t : {&make({}), &make({}, &parent)}) {
      t->set_euler_angles(c.in);
      const Vec3 got = t->euler_angles();
      const float want[] = {c.want.x, c.want.y, c.want.z};
      int i = 0;
      for (float v : {got.x, got.y, got.z}) {
        // The range needs its own check because angle_diff would accept 360 or a negative angle.
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 360.0f);
        EXPECT_LT(angle_diff(v, want[i++]), 2e-3f) << "read back " << str(got);
      }
    }
  }
}

TEST_F(TransformTest, NonFiniteVectorsAreIgnored) {
  // One bad component in any position must reject the whole vector; the last row would otherwise
  // still write its two finite ones.
  const std::vector<Vec3> bad = {{kNaN, 0, 0}, {0, kNaN, 0}, {0, 0, kInf}, {-kInf, 1, 1}};
  Transform& parent = make({{1, 1, 1}, yaw(45), {2, 2, 2}});
  for (Vec3 v : bad) {
    SCOPED_TRACE(str(v));
    for (Transform* t : {&make({{1, 2, 3}, yaw(10), {4, 5, 6}}), &make({{1, 2, 3}, yaw(10), {4, 5, 6}}, &parent)}) {
      const Vec3 pos = t->position();
      t->set_position(v);
      // Exact equality, because an ignored call leaves the stored pose untouched and the same
      // computation then gives the same bits. A NaN that got through would fail too, as it equals
      // nothing.
      EXPECT_EQ(t->position(), pos);
      t->set_local_position(v);
      EXPECT_EQ(t->position(), pos);
      t->translate(v);
      EXPECT_EQ(t->position(), pos);
      t->set_local_scale(v);
      EXPECT_EQ(t->local_scale(), Vec3(4, 5, 6));
    }
  }
}

TEST_F(TransformTest, RotationSetterNormalises) {
  struct Case {
    const char* name;
    Quat in, want;
  };
  // Zero and non-finite input resets the rotation to the identity, unlike the vector setters,
  // which keep the old value. (0, 3, 0, 4) has length 5 and becomes (0, 0.6, 0, 0.8).
  const std::vector<Case> cases = {
      {"zero", {0, 0, 0, 0}, Quat::identity()},
      {"NaN", {kNaN, 0, 0, 1}, Quat::identity()},
      {"infinite", {0, 0, kInf, 1}, Quat::identity()},
      {"unnormalised", {0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}},
      {"scaled identity", {0, 0, 0, 7}, Quat::identity()},
  };
  Transform& parent = make({{0, 0, 0}, Quat::euler({10, 70, 20})});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from yaw 10 makes a reset to the identity visible, as opposed to a call that does
    // nothing.
    Transform& local = make({{}, yaw(10)}, &parent);
    local.set_local_rotation(c.in);
    EXPECT_TRUE(same_rotation(local.local_rotation(), c.want, 1e-6f));
    EXPECT_NEAR(dot(local.local_rotation(), local.local_rotation()), 1.0f, 1e-6f);

    Transform& world = make({{}, yaw(10)}, &parent);
    world.set_rotation(c.in);
    // The world rotation is stored relative to the parent and multiplied back on reading, so the
    // tolerance is ten times wider than for the local setter.
    EXPECT_TRUE(same_rotation(world.rotation(), c.want, 1e-5f));
    // The stored local rotation must be of unit length too, or the error would carry on into
    // children.
    EXPECT_NEAR(dot(world.local_rotation(), world.local_rotation()), 1.0f, 1e-5f);
  }
}

}  // namespace
