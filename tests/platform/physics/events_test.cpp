// Trigger and collision enter/exit events: who gets them, how often, and in what order.

#include <gtest/gtest.h>

#include "platform/physics/deactivate_on_trigger.h"
#include "platform/physics/physics_world.h"
#include "tests/platform/physics/physics_helpers.h"
#include "tests/support/test_world.h"

namespace {

using sdtest::EventLog;
using sdtest::log_on;
using Events = std::vector<std::string>;

// Steps small JSON scenes through the physics and checks which event strings the objects on both
// sides of a contact recorded, or what state a handler left behind. A recorder is attached with
// log_on before the first step, because an event raised earlier would be missing from its list.
// Bodies then move by velocity or by having their transform written, and the lists are compared
// after the run. Since most checks name whole lists, a repeated event or a swapped order fails as
// surely as a missing one. Start positions, speeds and run times therefore belong together:
// changing one can move an event outside its run.
sd::Rigidbody& body(sdtest::TestWorld& w, const std::string& path) { return w.component<sd::Rigidbody>(path); }

// The gate covers z from 4.5 to 5.5, and both spheres have radius 0.5. At 10 m/s from z = 0 a
// sphere touches at z = 4, after 0.4 s, and is clear at z = 6, after 0.6 s. The spheres keep 1 m
// between their surfaces, so they raise no events with each other.
class TriggerPass : public ::testing::Test {
 protected:
  void SetUp() override {
    w.load_text(R"({"objects": [
      {"name": "gate", "tag": "Checkpoint", "position": [0, 0, 5], "components": [
        {"type": "BoxCollider", "size": [6, 4, 1], "is_trigger": true}]},
      {"name": "a", "position": [-1, 0, 0], "components": [
        {"type": "Rigidbody", "use_gravity": false}, {"type": "SphereCollider", "radius": 0.5}]},
      {"name": "b", "position": [1, 0, 0], "components": [
        {"type": "Rigidbody", "use_gravity": false}, {"type": "SphereCollider", "radius": 0.5}]}]})");
    // Adds the recorders while nothing has moved yet. Later log_on calls find the same component
    // again, so log() reads this history and does not start a new one.
    for (const char* name : {"gate", "a", "b"}) log_on(w.object(name));
  }
  Events log(const std::string& name) { return log_on(w.object(name)).events; }
  sdtest::TestWorld w;
};

// Both spheres reach the gate at the same moment, so the gate's list also pins the order within
// one step: a before b, as the scene lists them. The run of 1.5 s carries them to about z = 15,
// well past the exit.
TEST_F(TriggerPass, EachSideHearsOneEnterAndOneExitInSceneOrder) {
  struct TagCheck : sd::Component {
    int checkpoints = 0;
    // The collider handed to the handler must belong to the other object: a itself has no
    // Checkpoint tag in the scene, so being passed its own collider would leave the count at 0. A
    // count above 1 would mean the enter was repeated while the overlap lasted.
    void on_trigger_enter(sd::Collider& c) override { checkpoints += c.compare_tag("Checkpoint") ? 1 : 0; }
  };
  auto& tags = w.object("a").add_component<TagCheck>();
  for (const char* name : {"a", "b"}) body(w, name).set_velocity({0, 0, 10});
  w.run_for(1.5f);
  EXPECT_EQ(tags.checkpoints, 1);
  EXPECT_EQ(log("gate"), (Events{"trigger_enter a", "trigger_enter b", "trigger_exit a", "trigger_exit b"}));
  EXPECT_EQ(log("a"), (Events{"trigger_enter gate", "trigger_exit gate"}));
  EXPECT_EQ(log("b"), (Events{"trigger_enter gate", "trigger_exit gate"}));
}

TEST_F(TriggerPass, AHandlerThatHidesTheTriggerEndsTheEncounterWithoutAnExit) {
  struct HideOnTrigger : sd::Component {
    // Switches the gate off from inside the event that reports it, so the physics has to cope with
    // a collider vanishing while events are being delivered.
    void on_trigger_enter(sd::Collider& c) override { c.game_object().set_active(false); }
  };
  w.object("a").add_component<HideOnTrigger>();
  // Sphere b gets no velocity and stays at z = 0, so the gate can hear from a alone.
  body(w, "a").set_velocity({0, 0, 10});
  w.run_for(1.5f);
  EXPECT_FALSE(w.object("gate").active_self());
  EXPECT_EQ(log("a"), (Events{"trigger_enter gate"}));
  EXPECT_EQ(log("gate").size(), 1u);  // its own enter, if it came first, and nothing after
}

// The stranger starts at z = 2 and touches the zone's near face after 2 m, at 0.2 s; the player
// starts at z = 0 and needs 4 m, 0.4 s. Stopping at 0.35 s falls between the two, so the coin must
// still be visible although something has already entered.
TEST(PhysicsEvents, DeactivateOnTriggerHidesItsTargetOnlyForTheTagItWaitsFor) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [
    {"name": "zone", "position": [0, 0, 5], "components": [
      {"type": "BoxCollider", "size": [6, 4, 1], "is_trigger": true},
      {"type": "DeactivateOnTrigger", "target": "coin", "other_tag": "Player"}]},
    {"name": "coin"},
    {"name": "stranger", "position": [0, 0, 2], "components": [
      {"type": "Rigidbody", "use_gravity": false}, {"type": "SphereCollider", "radius": 0.5}]},
    {"name": "player", "tag": "Player", "components": [
      {"type": "Rigidbody", "use_gravity": false}, {"type": "SphereCollider", "radius": 0.5}]}]})");
  auto& hide = w.component<sd::DeactivateOnTrigger>("zone");
  for (const char* name : {"stranger", "player"}) body(w, name).set_velocity({0, 0, 10});
  w.run_for(0.35f);  // only the stranger has reached the zone
  EXPECT_TRUE(w.object("coin").active_self());
  w.run_for(1.0f);
  EXPECT_FALSE(w.object("coin").active_self());
  EXPECT_TRUE(w.object("zone").active_self());
  // Both bodies have gone through by now, yet the count is 1: an entry by an object with the wrong
  // tag is not counted.
  EXPECT_EQ(hide.entered, 1);
}

// Names which side of the overlapping pair gets hidden; it doubles as the test name suffix, so it
// must stay a valid identifier.
struct HideCase {
  const char* hidden;
};

class HiddenCollider : public ::testing::TestWithParam<HideCase> {};

// The ball sits at rest in the middle of the zone, so they overlap from the start and nothing but
// the hiding can end the contact. Two enters in a row with no exit between them is the expected
// record on both sides, whichever side was hidden.
TEST_P(HiddenCollider, LeavesWithoutAnExitAndEntersAfreshWhenShown) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [
    {"name": "zone", "components": [{"type": "BoxCollider", "size": [4, 4, 4], "is_trigger": true}]},
    {"name": "ball", "components": [
      {"type": "Rigidbody", "use_gravity": false}, {"type": "SphereCollider", "radius": 0.5}]}]})");
  auto& zone = log_on(w.object("zone"));
  auto& ball = log_on(w.object("ball"));
  w.run_for(0.2f);
  sd::GameObject& hidden = w.object(GetParam().hidden);
  hidden.set_active(false);
  // Lets steps run while the object is hidden, so the second enter comes from a contact that had
  // really ended.
  w.run_for(0.5f);
  hidden.set_active(true);
  w.run_for(0.5f);
  EXPECT_EQ(zone.events, (Events{"trigger_enter ball", "trigger_enter ball"}));
  EXPECT_EQ(ball.events, (Events{"trigger_enter zone", "trigger_enter zone"}));
}

INSTANTIATE_TEST_SUITE_P(Either, HiddenCollider, ::testing::Values(HideCase{"zone"}, HideCase{"ball"}),
                         [](const auto& tc) { return std::string(tc.param.hidden); });

// The cart has a body but no collider, and its children have colliders but no body. A child hears
// its own contact, the cart hears the contacts of both children, and the gate is told the child's
// name, not the cart's. With the gate at z 4.5 to 5.5, the bumper is inside while the cart has
// travelled 3.25 to 4.75 m, and the seat from 5.25 to 6.75 m. The 0.5 m between them keeps the two
// visits apart.
TEST(PhysicsEvents, AColliderOnAChildReportsToTheChildAndToTheBodyOnce) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [
    {"name": "gate", "position": [0, 0, 5], "components": [
      {"type": "BoxCollider", "size": [6, 4, 1], "is_trigger": true}]},
    {"name": "cart", "components": [{"type": "Rigidbody", "use_gravity": false}], "children": [
      {"name": "bumper", "position": [0, 0, 1], "components": [{"type": "BoxCollider", "size": [1, 1, 0.5]}]},
      {"name": "seat", "position": [0, 0, -1], "components": [{"type": "BoxCollider", "size": [1, 1, 0.5]}]}]}]})");
  auto& gate = log_on(w.object("gate"));
  auto& cart = log_on(w.object("cart"));
  auto& bumper = log_on(w.object("cart/bumper"));
  auto& seat = log_on(w.object("cart/seat"));
  body(w, "cart").set_velocity({0, 0, 10});
  w.run_for(1.5f);
  EXPECT_EQ(bumper.events, (Events{"trigger_enter gate", "trigger_exit gate"}));
  EXPECT_EQ(seat.events, (Events{"trigger_enter gate", "trigger_exit gate"}));
  // The gate is thinner than the cart: the bumper is out before the seat is in.
  EXPECT_EQ(cart.events, (Events{"trigger_enter gate", "trigger_exit gate", "trigger_enter gate", "trigger_exit gate"}));
  EXPECT_EQ(gate.events, (Events{"trigger_enter bumper", "trigger_exit bumper", "trigger_enter seat", "trigger_exit seat"}));
}

TEST(PhysicsEvents, TwoDynamicBoxesCollideOnceAndSeparateOnce) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [
    {"name": "a", "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "BoxCollider"}]},
    {"name": "b", "position": [0, 0, 3], "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "BoxCollider"}]}]})");
  auto& a = log_on(w.object("a"));
  auto& b = log_on(w.object("b"));
  body(w, "a").set_velocity({0, 0, 5});
  // Stops at the first contact, so the velocities and normals below describe the impact. The bound
  // of 120 steps lets a missed collision end in the failed assertion instead of a loop without
  // end.
  for (int i = 0; i < 120 && a.events.empty(); ++i) w.step();
  ASSERT_EQ(a.events, (Events{"collision_enter b"}));
  EXPECT_EQ(b.events, (Events{"collision_enter a"}));
  // The other's velocity minus this one's, before the impact; normals point at the receiver.
  EXPECT_NEAR(a.last_relative_velocity.z, -5, 1e-3);
  EXPECT_NEAR(b.last_relative_velocity.z, 5, 1e-3);
  // Box a is on the low z side, so the normal pointing from b towards it is -1 along z; b gets the
  // opposite sign.
  EXPECT_NEAR(a.last_normal.z, -1, 1e-3);
  EXPECT_NEAR(b.last_normal.z, 1, 1e-3);

  w.run_for(0.5f);
  // VelocityChange ignores mass: taking 10 m/s from a body that arrived at 5 m/s turns it back
  // towards -z, which has to produce a single exit on each side.
  body(w, "a").add_force({0, 0, -10}, sd::ForceMode::VelocityChange);
  w.run_for(1.0f);
  EXPECT_EQ(a.events, (Events{"collision_enter b", "collision_exit b"}));
  EXPECT_EQ(b.events, (Events{"collision_enter a", "collision_exit a"}));
}

// Falling asleep must not look like leaving: after five seconds the crate sleeps and the floor has
// still heard one enter and no exit.
TEST(PhysicsEvents, ABoxRestingAndFallingAsleepStaysInContact) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [
    {"name": "floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "crate", "position": [0, 1, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
  auto& floor = log_on(w.object("floor"));
  w.run_for(5.0f);
  EXPECT_TRUE(body(w, "crate").is_sleeping());
  EXPECT_EQ(floor.events, (Events{"collision_enter crate"}));
  w.object("crate").transform().set_position({0, 3, 0});
  // Long enough for the exit to be raised, too short for the crate to drop from y = 3 and land
  // again, which would add a second enter.
  w.run_for(0.1f);
  EXPECT_EQ(floor.events, (Events{"collision_enter crate", "collision_exit crate"}));
}

enum class Kind { Dynamic, Kinematic, Static, Trigger };

struct PairCase {
  const char* name;
  Kind mover;   // Dynamic or Kinematic
  Kind target;
  const char* expected;  // what the target hears first, or "" for nothing
};

// Builds the component list for one side of a pair. Gravity is off for the dynamic body so that it
// flies straight along z at the target instead of dropping below it.
std::string components(Kind k) {
  switch (k) {
    case Kind::Dynamic: return R"([{"type": "Rigidbody", "use_gravity": false}, {"type": "BoxCollider"}])";
    case Kind::Kinematic: return R"([{"type": "Rigidbody", "is_kinematic": true}, {"type": "BoxCollider"}])";
    case Kind::Static: return R"([{"type": "BoxCollider"}])";
    case Kind::Trigger: return R"([{"type": "BoxCollider", "is_trigger": true}])";
  }
  return "";
}

class EventMatrix : public ::testing::TestWithParam<PairCase> {};

// Mover and target are boxes 3 m apart along z. A dynamic mover gets a velocity; a kinematic one
// is carried by its transform, a little before each step, at the same 5 m/s.
TEST_P(EventMatrix, TargetHearsOnlyWhatThePairCanRaise) {
  const PairCase& c = GetParam();
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [{"name": "mover", "components": )" + components(c.mover) +
              R"(}, {"name": "target", "position": [0, 0, 3], "components": )" + components(c.target) + "}]}");
  auto& target = log_on(w.object("target"));
  auto& mover = log_on(w.object("mover"));
  sd::Transform& t = w.object("mover").transform();
  if (c.mover == Kind::Dynamic) body(w, "mover").set_velocity({0, 0, 5});
  for (int i = 0; i < 60; ++i) {
    if (c.mover == Kind::Kinematic) t.translate({0, 0, 5 * sdtest::kFrame}, sd::Space::World);
    w.step();
  }
  // Compares the first event alone, because what follows differs by pair: a mover that passes
  // through a trigger also leaves it within the run.
  const std::string first = target.events.empty() ? "" : target.events.front();
  EXPECT_EQ(first, c.expected);
  // Requires events on both sides or on neither, so a pair cannot be reported to just one of its
  // objects.
  EXPECT_EQ(mover.events.empty(), std::string(c.expected).empty());
}

// A collision needs at least one dynamic body: kinematic against static or against kinematic stays
// silent. A trigger hears both kinds of mover.
INSTANTIATE_TEST_SUITE_P(
    Pairs, EventMatrix,
    ::testing::Values(PairCase{"DynamicHitsStatic", Kind::Dynamic, Kind::Static, "collision_enter mover"},
                      PairCase{"DynamicHitsDynamic", Kind::Dynamic, Kind::Dynamic, "collision_enter mover"},
                      PairCase{"DynamicHitsKinematic", Kind::Dynamic, Kind::Kinematic, "collision_enter mover"},
                      PairCase{"DynamicEntersTrigger", Kind::Dynamic, Kind::Trigger, "trigger_enter mover"},
                      PairCase{"KinematicHitsDynamic", Kind::Kinematic, Kind::Dynamic, "collision_enter mover"},
                      PairCase{"KinematicEntersTrigger", Kind::Kinematic, Kind::Trigger, "trigger_enter mover"},
                      PairCase{"KinematicPassesStatic", Kind::Kinematic, Kind::Static, ""},
                      PairCase{"KinematicPassesKinematic", Kind::Kinematic, Kind::Kinematic, ""}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The lift is moved 0.1 m before each step, 9 m in all. Its box reaches the zone after 2 m and is
// clear after 4 m, roughly moves 20 and 40. Writing the transform every frame must still count as
// one continuous visit, not as a fresh enter per move.
TEST(PhysicsEvents, AKinematicBodyMovedByItsTransformEntersAndLeavesATrigger) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [
    {"name": "zone", "position": [0, 0, 3], "components": [{"type": "BoxCollider", "size": [2, 2, 1], "is_trigger": true}]},
    {"name": "lift", "components": [{"type": "Rigidbody", "is_kinematic": true}, {"type": "BoxCollider"}]}]})");
  auto& zone = log_on(w.object("zone"));
  auto& lift = log_on(w.object("lift"));
  for (int i = 0; i < 90; ++i) {
    w.object("lift").transform().translate({0, 0, 0.1f}, sd::Space::World);
    w.step();
  }
  EXPECT_EQ(zone.events, (Events{"trigger_enter lift", "trigger_exit lift"}));
  EXPECT_EQ(lift.events, (Events{"trigger_enter zone", "trigger_exit zone"}));
}

}  // namespace
