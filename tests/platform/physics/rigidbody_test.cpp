// Rigid bodies: the fixed step, forces by mode, kinematic switching, teleports, compounds.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/physics/physics_world.h"
#include "tests/platform/physics/physics_helpers.h"
#include "tests/support/test_world.h"

namespace {

// Runs bodies, forces and rays in small scenes and compares the results with values that can be
// worked out by hand from the scene's sizes, masses and the fixed step. The physics advances 50
// times per second of game time while a default frame is 1/60 s, so a single frame may contain no
// step at all; tests that need one call step(2), whose 0.033 s covers at least one step of 0.02 s.
// Checks made right after a call, with no step between, show what takes effect at once. The tables
// feed parameterised tests, so new cases go there.
constexpr const char* kFloating = R"({"objects": [
  {"name": "ball", "components": [{"type": "Rigidbody", "mass": 2, "use_gravity": false}, {"type": "SphereCollider"}]}]})";

// The floor's top is at y = 0 and the crate is 1 m high, so it rests with its centre at 0.5. Runs
// of 0.2 to 0.5 s catch it in the air, and runs of 3 s or more find it on the floor.
constexpr const char* kFalling = R"({"objects": [
  {"name": "floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "crate", "position": [0, 5, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})";

// Dereferences the system pointer without a check, so the world must have a physics system.
sd::PhysicsWorld& physics(sdtest::TestWorld& w) { return *w->system<sd::PhysicsWorld>(); }

struct StepCase {
  const char* name;
  float frame;
  float time_scale;
  int frames;
  std::uint64_t steps;
};

class FixedStep : public ::testing::TestWithParam<StepCase> {};

// Loads no scene: the step counter has to follow time even in an empty world.
TEST_P(FixedStep, StepsFollowScaledTime) {
  const StepCase& c = GetParam();
  sdtest::TestWorld w;
  w->set_time_scale(c.time_scale);
  w.step(c.frames, c.frame);
  EXPECT_EQ(physics(w).steps_taken(), c.steps);
}

// One second of frames gives 50 steps at any frame rate, and half speed gives 25. Two different
// limits appear here. A single one-second frame yields 16 steps, fewer than the 41 that a frame
// may run at time scale 50, so that limit is not kMaxStepsPerFrame. The huge time scale does reach
// kMaxStepsPerFrame, in each of its 3 frames; the step count it asks for would not fit in any
// integer type, so it has to be limited before it is converted.
INSTANTIATE_TEST_SUITE_P(Frames, FixedStep,
                         ::testing::Values(StepCase{"At60fps", 1.0f / 60, 1, 60, 50},
                                           StepCase{"At50fps", 1.0f / 50, 1, 50, 50},
                                           StepCase{"At30fps", 1.0f / 30, 1, 30, 50},
                                           StepCase{"HalfSpeed", 1.0f / 60, 0.5f, 60, 25},
                                           StepCase{"Paused", 1.0f / 60, 0, 60, 0},
                                           StepCase{"LongFrameIsCapped", 1.0f, 1, 1, 16},
                                           StepCase{"HugeTimeScaleRunsTheStepCapEachFrame", 1.0f / 60, 1e38f, 3,
                                                    3 * sd::PhysicsWorld::kMaxStepsPerFrame}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The message belongs to a stretch of overloaded frames, not to a frame: five frames over the cap
// print one line, and another is printed only after normal frames have come between.
TEST(FixedStepCap, OneConsoleLineEachTimeFramesFallBehind) {
  sdtest::TestWorld w;
  auto lines = [&] {
    int n = 0;
    // rfind with position 0 can match at the start of the line alone, so this is a prefix test;
    // the bool adds 0 or 1.
    for (const auto& l : w->console().lines()) n += l.rfind("physics: a frame runs at most", 0) == 0;
    return n;
  };
  w->set_time_scale(50);  // 0.83 s of game time a frame: 41 steps, under the cap
  w.step(5);
  EXPECT_EQ(lines(), 0);
  w->set_time_scale(1e38f);
  w.step(5);
  EXPECT_EQ(lines(), 1);
  w->set_time_scale(1);
  w.step(5);
  w->set_time_scale(1e30f);
  w.step(5);
  EXPECT_EQ(lines(), 2);
  // What was skipped is gone: normal time steps normally again.
  w->set_time_scale(1);
  // The counter has been running since the world was made, so the check uses the difference.
  // Exactly 50 steps in the next second shows that no backlog is being caught up.
  const auto before = physics(w).steps_taken();
  w.step(60);
  EXPECT_EQ(physics(w).steps_taken() - before, 50u);
}

// Position and velocity must be untouched after a second of paused frames, while the force given
// during the pause waits for the first step that runs.
TEST(Rigidbody, PausedTimeFreezesBodiesAndKeepsTheirForcesForLater) {
  sdtest::TestWorld w;
  w.load_text(kFloating);
  auto& rb = w.component<sd::Rigidbody>("ball");
  rb.set_velocity({1, 0, 0});
  w->set_time_scale(0);
  rb.add_force({0, 100, 0});
  w.run_for(1.0f);
  EXPECT_EQ(w.object("ball").transform().position(), sd::Vec3::zero());
  EXPECT_EQ(rb.velocity(), (sd::Vec3{1, 0, 0}));
  w->set_time_scale(1);
  w.step(2);  // the first step of the new time
  // 100 N on 2 kg for one step of 0.02 s gives 1 m/s. Gravity is off in this scene, so nothing
  // else changes y.
  EXPECT_NEAR(rb.velocity().y, 100 / 2.0f * sd::PhysicsWorld::kFixedStep, 1e-4);
}

struct ForceCase {
  const char* name;
  sd::ForceMode mode;
  float at_once;     // m/s along x right after add_force, mass 2, amount 10
  float after_step;  // m/s once steps have run, and for good
};

class ForceMode : public ::testing::TestWithParam<ForceCase> {};

// Reads the velocity three times: before any step, after the first, and a second later. The last
// reading shows that a force is spent in one step instead of acting on, and that the body loses no
// speed by itself.
TEST_P(ForceMode, ChangesVelocityAsTheModeSays) {
  const ForceCase& c = GetParam();
  sdtest::TestWorld w;
  w.load_text(kFloating);
  auto& rb = w.component<sd::Rigidbody>("ball");
  rb.add_force({10, 0, 0}, c.mode);
  EXPECT_NEAR(rb.velocity().x, c.at_once, 1e-5);
  w.step(2);
  EXPECT_NEAR(rb.velocity().x, c.after_step, 1e-5);
  w.run_for(1.0f);
  EXPECT_NEAR(rb.velocity().x, c.after_step, 1e-5);
}

constexpr float kStep = sd::PhysicsWorld::kFixedStep;
// With mass 2 and amount 10, Force gives 10 / 2 * 0.02 = 0.1 m/s and Acceleration, which ignores
// mass, 0.2 m/s, both after a step. Impulse gives 10 / 2 = 5 m/s and VelocityChange 10 m/s, both
// at once.
INSTANTIATE_TEST_SUITE_P(Modes, ForceMode,
                         ::testing::Values(ForceCase{"Force", sd::ForceMode::Force, 0, 10 / 2.0f * kStep},
                                           ForceCase{"Acceleration", sd::ForceMode::Acceleration, 0, 10 * kStep},
                                           ForceCase{"Impulse", sd::ForceMode::Impulse, 5, 5},
                                           ForceCase{"VelocityChange", sd::ForceMode::VelocityChange, 10, 10}),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct KinematicCase {
  const char* name;
  bool by_field;  // as a scene file or script would: writing is_kinematic
};

class KinematicSwitch : public ::testing::TestWithParam<KinematicCase> {};

// Both ways of switching must end alike but differ in timing: set_kinematic acts before the next
// line runs, while a written field is noticed by a later step.
TEST_P(KinematicSwitch, StopsTheBodyWhereItIsAndReleasesItFromRest) {
  sdtest::TestWorld w;
  w.load_text(kFalling);
  auto& rb = w.component<sd::Rigidbody>("crate");
  sd::Transform& t = w.object("crate").transform();
  w.run_for(0.5f);
  // The crate has to be falling fast here, or the zero velocity below would prove nothing.
  ASSERT_LT(rb.velocity().y, -3);
  auto set = [&](bool k) {
    if (GetParam().by_field)
      rb.is_kinematic = k;
    else
      rb.set_kinematic(k);
  };
  set(true);
  if (GetParam().by_field) w.step(2);  // takes effect at the next fixed step
  EXPECT_EQ(rb.velocity(), sd::Vec3::zero());
  const float held_at = t.position().y;
  w.run_for(0.5f);
  // Compared exactly: a held body may not drift even by a rounding error.
  EXPECT_EQ(t.position().y, held_at);

  set(false);
  if (GetParam().by_field) w.step(2);  // takes effect at the next fixed step
  // The crate fell at more than 3 m/s before it was held. A speed below 0.5 m/s now shows that the
  // old velocity was dropped, not stored and given back.
  EXPECT_GT(rb.velocity().y, -0.5f);  // at most a step or two of gravity
  w.run_for(0.2f);
  EXPECT_LT(t.position().y, held_at - 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Ways, KinematicSwitch,
                         ::testing::Values(KinematicCase{"Method", false}, KinematicCase{"Field", true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(Rigidbody, WritesItsPoseBackAndRestsOnTheFloor) {
  sdtest::TestWorld w;
  w.load_text(kFalling);
  sd::Transform& t = w.object("crate").transform();
  // Still in the air, so the transform has to follow the body during the fall as well as at its
  // end.
  w.run_for(0.3f);
  EXPECT_LT(t.position().y, 5);
  w.run_for(3.0f);
  EXPECT_NEAR(t.position().y, 0.5f, 0.02f);
}

// The ball has drifted to about z = 2.5 when the write puts it at x = 100, z = 0.
TEST(Rigidbody, WritingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  sdtest::TestWorld w;
  w.load_text(kFloating);
  auto& rb = w.component<sd::Rigidbody>("ball");
  sd::Transform& t = w.object("ball").transform();
  rb.set_velocity({0, 0, 5});
  w.run_for(0.5f);
  t.set_position({100, 0, 0});
  w.step(2);
  EXPECT_NEAR(t.position().x, 100, 1e-4);
  // The tolerance admits one to three steps of travel (0.1, 0.2 or 0.3 m), since how many fall
  // into two frames depends on the time left over from earlier ones. It still rules out the old z
  // of 2.5.
  EXPECT_NEAR(t.position().z, 5 * 2 * kStep, 0.11f);
  EXPECT_NEAR(rb.velocity().z, 5, 1e-4);
}

TEST(Rigidbody, ASleepingBodyWakesForVelocityAndForce) {
  sdtest::TestWorld w;
  w.load_text(kFalling);
  auto& rb = w.component<sd::Rigidbody>("crate");
  w.run_for(5.0f);
  ASSERT_TRUE(rb.is_sleeping());
  // Starting from rest at 0.5, 4 m/s upwards lifts the crate past y = 1 within 0.2 s even with
  // gravity pulling, so a body that stayed asleep would fail.
  rb.add_force({0, 4, 0}, sd::ForceMode::VelocityChange);
  w.run_for(0.2f);
  EXPECT_GT(w.object("crate").transform().position().y, 1);
  w.run_for(5.0f);
  ASSERT_TRUE(rb.is_sleeping());
  // Gives 600 / 1 * 0.02 = 12 m/s in the one step it acts. Unlike the change of velocity above,
  // the force has no effect until a step runs, so the sleeping body must be woken for it.
  rb.add_force({0, 600, 0});  // one step of 600 N on 1 kg
  w.run_for(0.2f);
  EXPECT_GT(w.object("crate").transform().position().y, 1);
}

TEST(Rigidbody, MovingAStaticColliderMovesWhatRestsOnIt) {
  sdtest::TestWorld w;
  w.load_text(kFalling);
  w.run_for(3.0f);
  w.object("floor").transform().set_position({0, -2.5f, 0});
  // No step has run since the floor moved, so rays must see the new place at once. The floor used
  // to span y from -1 to 0 and this ray starts at its old underside, so a stale floor would not
  // serve.
  EXPECT_NEAR(physics(w).raycast({0, -1, 5}, {0, -1, 0}, 10) ? 1.0f : 0.0f, 1, 0);
  sd::RaycastHit hit;
  // Cast 5 m off to the side to miss the crate. The moved floor's top is at -2.5 + 0.5 = -2, hence
  // the distance of 2 from y = 0.
  ASSERT_TRUE(physics(w).raycast({5, 0, 5}, {0, -1, 0}, 10, &hit));
  EXPECT_NEAR(hit.distance, 2, 1e-4);
  // The crate may be asleep after three seconds of rest; waking it explicitly keeps the test from
  // depending on whether moving the floor does so.
  w.component<sd::Rigidbody>("crate").wake_up();
  w.run_for(2.0f);
  EXPECT_NEAR(w.object("crate").transform().position().y, -1.5f, 0.02f);
}

// The body's own object has no collider; its shape comes entirely from the children. Each leg is 1
// m high with its centre 0.5 above the table's origin, so the feet are level with that origin and
// it comes to rest at the floor's top, y = 0.
TEST(Rigidbody, ChildCollidersFormOneBodyThatRestsOnItsLowestPart) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [
    {"name": "floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "table", "position": [0, 3, 0], "components": [{"type": "Rigidbody", "mass": 10}], "children": [
      {"name": "top", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [2, 0.2, 2]}]},
      {"name": "leg1", "position": [-0.9, 0.5, -0.9], "components": [{"type": "BoxCollider", "size": [0.1, 1, 0.1]}]},
      {"name": "leg2", "position": [0.9, 0.5, -0.9], "components": [{"type": "BoxCollider", "size": [0.1, 1, 0.1]}]},
      {"name": "leg3", "position": [-0.9, 0.5, 0.9], "components": [{"type": "BoxCollider", "size": [0.1, 1, 0.1]}]},
      {"name": "leg4", "position": [0.9, 0.5, 0.9], "components": [{"type": "BoxCollider", "size": [0.1, 1, 0.1]}]}]}]})");
  w.run_for(4.0f);
  // Legs reach from 0 to 1 below the table's origin.
  EXPECT_NEAR(w.object("table").transform().position().y, 0, 0.03f);
  EXPECT_NEAR(w.object("table/top").transform().position().y, 1, 0.03f);
}

// Disables the Rigidbody component, not the object: the collider stays in the world and can be
// hit, but nothing moves it. The height is compared exactly, and enabling the body again must let
// it fall to 0.5.
TEST(Rigidbody, HidingTheBodyLeavesItsCollidersStatic) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [
    {"name": "floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "frame", "position": [0, 3, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
  auto& rb = w.component<sd::Rigidbody>("frame");
  rb.set_enabled(false);
  w.run_for(1.0f);
  EXPECT_EQ(w.object("frame").transform().position().y, 3);
  sd::RaycastHit hit;
  ASSERT_TRUE(physics(w).raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
  EXPECT_EQ(&hit.collider->game_object(), &w.object("frame"));
  rb.set_enabled(true);
  w.run_for(2.0f);
  EXPECT_NEAR(w.object("frame").transform().position().y, 0.5f, 0.02f);
}

// The poke is a plain function pointer, so the lambdas in the table cannot capture anything.
struct BadInputCase {
  const char* name;
  void (*poke)(sdtest::TestWorld& w);
};

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

// Nothing non-finite may reach Bullet: one NaN would spread through every body it touches.
TEST_P(BadInput, LeavesTheWorldFiniteAndTheCrateRestingUpright) {
  sdtest::TestWorld w;
  w.load_text(kFalling);
  // Leaves the crate in mid-air, so the bad value arrives while the body is moving and has yet to
  // hit the floor.
  w.run_for(0.2f);
  GetParam().poke(w);
  w.run_for(3.0f);
  const sd::Transform& t = w.object("crate").transform();
  EXPECT_NEAR(t.position().y, 0.5f, 0.02f);
  // A quaternion and its negative are the same rotation, so the sign of w does not matter; a
  // magnitude of 1 means no tilt or turn at all.
  EXPECT_NEAR(std::fabs(t.rotation().w), 1, 1e-3);
  EXPECT_TRUE(std::isfinite(w.component<sd::Rigidbody>("crate").velocity().length()));
  sd::RaycastHit hit;
  // Passes beside the crate and must find the floor's top at y = 0, 10 m below. This is the check
  // that notices a floor spoiled by its zero rotation.
  ASSERT_TRUE(physics(w).raycast({5, 10, 5}, {0, -1, 0}, 20, &hit));
  EXPECT_NEAR(hit.distance, 10, 1e-4);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// A zero quaternion has no length to normalise by. The infinite force uses the mode that waits for
// a step, while the NaN impulse uses one that changes velocity at once, so both routes into the
// body are covered.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadInputCase{"ZeroRotationOnABody",
                     [](sdtest::TestWorld& w) { w.object("crate").transform().set_rotation({0, 0, 0, 0}); }},
        BadInputCase{"ZeroRotationOnAStatic",
                     [](sdtest::TestWorld& w) { w.object("floor").transform().set_rotation({0, 0, 0, 0}); }},
        BadInputCase{"NaNVelocity",
                     [](sdtest::TestWorld& w) { w.component<sd::Rigidbody>("crate").set_velocity({kNaN, 0, 0}); }},
        BadInputCase{"InfiniteForce",
                     [](sdtest::TestWorld& w) { w.component<sd::Rigidbody>("crate").add_force({0, kInf, 0}); }},
        BadInputCase{"NaNImpulse", [](sdtest::TestWorld& w) {
                       w.component<sd::Rigidbody>("crate").add_force({0, kNaN, 0}, sd::ForceMode::Impulse);
                     }}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Directions in the table have unit length, so the expected distances are metres. When no hit is
// expected, distance and normal are left unread.
struct RayCase {
  const char* name;
  const char* scene;
  sd::Vec3 origin, direction;
  const char* hit;  // object name, or "" for none
  float distance;
  sd::Vec3 normal;
  bool triggers = false;
};

class Raycast : public ::testing::TestWithParam<RayCase> {};

// Casts straight after loading, before any step, so colliders must already be in place for
// queries.
TEST_P(Raycast, FindsTheNearestShapeExactly) {
  const RayCase& c = GetParam();
  sdtest::TestWorld w;
  w.load_text(c.scene);
  sd::RaycastHit hit;
  const bool found = physics(w).raycast(c.origin, c.direction, 100, &hit, c.triggers);
  // Asserts instead of expecting, because the checks below follow hit.collider and need a real
  // hit.
  ASSERT_EQ(found, std::string(c.hit) != "");
  if (!found) return;
  EXPECT_EQ(hit.collider->game_object().name(), c.hit);
  EXPECT_NEAR(hit.distance, c.distance, 1e-4);
  EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4);
  EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4);
  EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4);
}

constexpr const char* kHugeGround = R"({"objects": [
  {"name": "ground", "position": [0, -0.5, 1400], "components": [{"type": "BoxCollider", "size": [400, 1, 3000]}]}]})";
// The shapes stand far enough apart for a ray to single out one of them, with the floor's top at
// -4.5 beneath. The cart is kinematic and carries two child boxes, one above the other, to test
// hits on parts of a compound.
constexpr const char* kShapes = R"({"objects": [
  {"name": "ball", "position": [0, 0, 10], "components": [{"type": "SphereCollider", "radius": 2}]},
  {"name": "ramp", "position": [10, 0, 0], "components": [{"type": "WedgeCollider", "size": [4, 2, 4]}]},
  {"name": "pad", "position": [-10, 0, 0], "components": [{"type": "BoxCollider", "size": [4, 0.05, 4], "is_trigger": true}]},
  {"name": "floor", "position": [0, -5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
  {"name": "cart", "position": [0, 0, -10], "components": [{"type": "Rigidbody", "is_kinematic": true}], "children": [
    {"name": "roof", "position": [0, 2, 0], "components": [{"type": "BoxCollider", "size": [2, 0.5, 2]}]},
    {"name": "hull", "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]}]}]})";

// Distances follow from the sizes. The ball's near side is at 10 - 2 = 8. The wedge rises 2 over a
// length of 4, so its normal is (0, 4, -2) scaled to length 1. The pad's top is at 0.025, giving
// 0.975, and skipping it leads to the floor at 5.5. The roof's top is at 2.25, giving 2.75 from y
// = 5; the hull ray starts at 1.5, under the roof's lower face at 1.75. A ray that starts inside a
// shape does not hit that shape.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Raycast,
    ::testing::Values(
        // Bullet's own convex cast is off by millimetres this far along a large box.
        RayCase{"FarAlongAHugeBox", kHugeGround, {3, 0.65f, 1200}, {0, -1, 0}, "ground", 0.65f, {0, 1, 0}},
        RayCase{"Sphere", kShapes, {0, 0, 0}, {0, 0, 1}, "ball", 8, {0, 0, -1}},
        RayCase{"WedgeSlope", kShapes, {10, 5, 0}, {0, -1, 0}, "ramp", 5, {0, 0.894427f, -0.447214f}},
        RayCase{"TriggerSkipped", kShapes, {-10, 1, 0}, {0, -1, 0}, "floor", 5.5f, {0, 1, 0}},
        RayCase{"TriggerAskedFor", kShapes, {-10, 1, 0}, {0, -1, 0}, "pad", 0.975f, {0, 1, 0}, true},
        RayCase{"CompoundChild", kShapes, {0, 5, -10}, {0, -1, 0}, "roof", 2.75f, {0, 1, 0}},
        RayCase{"CompoundOtherChild", kShapes, {0, 1.5f, -10}, {0, -1, 0}, "hull", 1, {0, 1, 0}},
        RayCase{"StartsInside", kShapes, {0, 0, 10}, {0, 1, 0}, "", 0, {}},
        RayCase{"Miss", kShapes, {50, 50, 50}, {0, 1, 0}, "", 0, {}}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
