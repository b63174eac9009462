// Track triggers and collisions by tag, and the short sequences they start.

#include <gtest/gtest.h>

#include <cmath>

#include "game/driving/gameplay.h"
#include "game/race/car2.h"
#include "game/race/carplayer.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"
#include "tests/game/driving/drive_world.h"

namespace {

using sdtest::DriveWorld;

// Puts the player's car into a DriveWorld scene, steps the world and reads back what the gameplay
// component did to objects, sounds, time scale and pose. Trigger tests drive the car or place it
// on a zone and let physics report the overlap. The Collisions fixture skips physics: it sets the
// contact speed and calls the enter and exit handlers itself, which gives exact control of the
// thresholds. Ram covers the same rules with real impacts, so the contact speed comes from the
// controller. The wall tests use the finite overloads to catch a NaN or infinity in any component.
bool finite(sd::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(sd::Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

TEST(Coins, TenGive200AndReachTheBalanceOnlyAtTheLevelsEnd) {
  DriveWorld w;
  w.pedal("gas").pressing = true;
  // The target lies 10 beyond coin9, so the car has left the last coin's trigger behind before
  // anything is counted.
  const float past_the_coins = w.where("level1/coins/coin9").z + 10;
  ASSERT_TRUE(w.run_until([&] { return w.pose().position().z > past_the_coins; }, 30));
  // Ten coins at 20 each make 200, held in the running count while the saved balance below still
  // reads 0.
  EXPECT_EQ(game::gameplay::coin_coint, 200);
  EXPECT_EQ(w.play().coin_sound->plays(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(w.object("level1/coins/coin" + std::to_string(i)).active_self()) << i;
  EXPECT_EQ(w.prefs("coins"), 0);
  // The saved balance is read only once the completion panel is up, because the 200 is written by
  // then and not at each pickup.
  ASSERT_TRUE(w.run_until([&] { return w.shown(w.panel("cmplt_panel")); }, 30));
  EXPECT_EQ(w.prefs("coins"), 200);
}

TEST(Triggers, TheStartGateHidesItselfAndTheTwoHints) {
  DriveWorld w;
  EXPECT_TRUE(w.shown("ui/w1"));
  w.pedal("gas").pressing = true;
  const float past_the_gate = w.where("level1/start_gate").z + 2;
  ASSERT_TRUE(w.run_until([&] { return w.pose().position().z > past_the_gate; }, 10));
  EXPECT_FALSE(w.object("level1/start_gate").active_self());
  EXPECT_FALSE(w.object("ui/w1").active_self());
  EXPECT_FALSE(w.object("ui/w2").active_self());
}

TEST(Triggers, AFailureZoneStopsTheRun) {
  DriveWorld w;
  w.settle();
  // The count is taken before the car is moved, so only a request made by the failure itself can
  // raise it by one.
  const int requests = w.ad_calls("load interstitial");
  w.place_at("level1/oil");
  w.step(2);
  EXPECT_EQ(w->time_scale(), 0);
  EXPECT_EQ(w->listener_volume(), 0);
  EXPECT_TRUE(w.shown(w.panel("fail_panel")));
  EXPECT_EQ(w.ad_calls("load interstitial"), requests + 1);
  // The pose is read after the stop. With the time scale at 0, 60 more steps must leave it exactly
  // equal, so no tolerance is allowed.
  const sd::Vec3 at = w.pose().position();
  w.step(60);
  EXPECT_EQ(w.pose().position(), at) << "frozen";
}

TEST(Triggers, TheFinishRecordsThePoseAndBrakes) {
  DriveWorld w;
  w.settle();
  w.place_at("level1/finish", -2.5f);  // the nose reaches into the finish
  // A 4 degree yaw makes the recorded rotation distinguishable from identity: identity against it
  // gives a dot product of cos 2 degrees, about 0.9994, which fails the 0.9999 limit below.
  w.pose().set_rotation(sd::Quat::euler({0, 4, 0}));
  w.step(2);
  auto& g = w.play();
  EXPECT_FALSE(w.object("level1/finish").active_self());
  EXPECT_FALSE(w.object("ui/start_img").active_self());
  EXPECT_TRUE(g.brk->pressing);
  // The recorded position may differ from the placed one by 5 cm, as the car can move a little
  // during the two steps.
  EXPECT_NEAR(g.var.z, w.where("level1/finish").z - 2.5f, 0.05f);
  EXPECT_GT(sd::dot(g.qar, sd::Quat::euler({0, 4, 0})), 0.9999f);
}

TEST(Triggers, TheFinishLineCopiesTheRacePosition) {
  DriveWorld w({.car = 2, .level = 0, .mode = 2});
  w.settle();
  // The position is written before each of the two steps, so the trigger finds 3 whichever step it
  // fires in, even if the standings rewrite the value in between.
  game::carplayer::carposition = 3;
  w.place_at("mode2/track/finish_line", -2.5f);
  w.step();
  game::carplayer::carposition = 3;  // whatever the standings said, the trigger copies it
  w.step();
  auto& g = w.play();
  EXPECT_EQ(game::gameplay::car_P, 3);
  EXPECT_EQ(g.car_position, 3);
  EXPECT_FALSE(w.object("mode2/track/finish_line").active_self());
  EXPECT_TRUE(w.shown("lst_cam"));
  EXPECT_FALSE(w.object("car2/rc_camera").active_self());
  EXPECT_TRUE(g.brk->pressing);
  EXPECT_TRUE(g.lft->pressing);
}

TEST(Triggers, PoliceZoneReleasesThatCarsPoliceAndCutsAwayForTwoSeconds) {
  DriveWorld w({.car = 4, .level = 3});
  w.settle();
  w.place_at("level3/police_zone", -1.5f);
  w.step(2);
  auto& g = w.play();
  EXPECT_FALSE(w.object("level3/police_zone").active_self());
  // Only the police car whose number equals the chosen car, here 4, may be shown; the other three
  // must stay hidden.
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(w.shown("police/policecar" + std::to_string(n)), n == 4) << n;
  EXPECT_TRUE(w.shown("police_cam"));
  EXPECT_FALSE(g.rcm->enabled());
  EXPECT_FLOAT_EQ(w->time_scale(), 0.6f);

  // The sequence is timed in game time, so at scale 0.6 it lasts longer in real time. After 3.2 s
  // real, 1.92 s of game time have passed and the cut-away still holds; 0.2 s more brings it to
  // 2.04 s, past the two-second end.
  const double began = w->time().time;
  w.run_for(3.2f);  // 1.92 s of game time
  EXPECT_LT(w->time().time - began, 2.0);
  EXPECT_TRUE(w.shown("police_cam"));
  EXPECT_FLOAT_EQ(w->time_scale(), 0.6f);
  w.run_for(0.2f);
  // The end of the sequence undoes all three changes together: normal time scale, the chase view
  // component enabled and the police camera hidden.
  EXPECT_FLOAT_EQ(w->time_scale(), 1);
  EXPECT_TRUE(g.rcm->enabled());
  EXPECT_FALSE(w.shown("police_cam"));
}

TEST(Triggers, ThePoliceCutSceneRunsWithoutACar) {
  DriveWorld w({.car = 4, .level = 3});
  w.settle();
  // The choice is changed after the world was built for car 4, so the scene is intact but no
  // police car matches 9. The camera and the slow motion must not depend on a match.
  game::mainmanu::forcar = 9;
  w.place_at("level3/police_zone", -1.5f);
  w.step(2);
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(w.shown("police/policecar" + std::to_string(n))) << n;
  EXPECT_TRUE(w.shown("police_cam"));
  EXPECT_FLOAT_EQ(w->time_scale(), 0.6f);
}

TEST(Triggers, TheUnderpassPlaysItsTwoSoundsWhileInside) {
  DriveWorld w({.level = 3});
  w.settle();
  auto& g = w.play();
  w.place_at("level3/tunnel");
  w.step(2);
  EXPECT_TRUE(g.t1->is_playing());
  EXPECT_TRUE(g.t2->is_playing());
  // The offset of 50 takes the car out of the trigger, and the next steps must then deliver the
  // exit that stops both sounds.
  w.place_at("level3/tunnel", 50);  // out of the far end
  w.step(2);
  EXPECT_FALSE(g.t1->is_playing());
  EXPECT_FALSE(g.t2->is_playing());
}

// Collisions are handed to the controller directly, with the speed at the contact where the case
// puts it.
class Collisions : public ::testing::Test {
 protected:
  Collisions() : w({.car = 1, .level = 0, .mode = 2}) { w.settle(); }
  // Sets the contact speed immediately before calling the handler, with no step in between that
  // could replace it. Since no physics runs, the effects can be checked as soon as this returns.
  void hit(const std::string& other, float kmh) {
    w.controller().contact_speed_kmh = kmh;
    sd::Collision c(collider(other), nullptr, {}, {}, {}, true);
    w.play().on_collision_enter(c);
  }
  // Ends a contact by hand. No speed is set, so the exit handler sees whatever the last hit left.
  void leave(const std::string& other) {
    sd::Collision c(collider(other), nullptr, {}, {}, {}, false);
    w.play().on_collision_exit(c);
  }
  sd::Collider& collider(const std::string& path) { return w.component<sd::Collider>(path); }
  // Racer 2's component, driven as the race countdown leaves it.
  game::car2& racer2() {
    game::car2* c2 = w.play().c2;
    // A function returning a reference cannot use the fatal gtest assertions, which need a void
    // return, so a missing component is reported by throwing.
    if (!c2) throw sdtest::NotInScene("gameplay.c2 is not set");
    // The component must start enabled, otherwise a hit that knocks nobody out would look the same
    // as one that does.
    c2->set_enabled(true);
    return *c2;
  }
  DriveWorld w;
};

struct KnockCase {
  float kmh;
  bool knocked;
};

class KnockOut : public Collisions, public ::testing::WithParamInterface<KnockCase> {};

TEST_P(KnockOut, StrictlyAbove70AndBackAfterOneAndAHalfSeconds) {
  game::car2& c2 = racer2();
  sd::Transform& racer = w.object("mode2/racer2").transform();
  const sd::Quat before = racer.rotation();
  hit("mode2/racer2", GetParam().kmh);
  const bool knocked = GetParam().knocked;
  EXPECT_EQ(c2.enabled(), !knocked);
  EXPECT_EQ(w.shown("mode2/racer2/blast"), knocked);
  if (knocked) {
    // The 50 degree roll is multiplied on the right, so it turns about the racer's own forward
    // axis and not the world's.
    const sd::Quat rolled = before * sd::Quat::angle_axis(50, sd::Vec3::forward());
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation.
    EXPECT_GT(std::fabs(sd::dot(racer.rotation(), rolled)), 0.9999f);
  } else {
    EXPECT_EQ(racer.rotation(), before);
  }
  // The two waits straddle the 1.5 s end: at 1.45 s a knocked racer is still disabled, at 1.55 s
  // it is enabled again and the blast is gone. In the slow case the racer stays enabled at both
  // checks.
  w.run_for(1.45f);
  EXPECT_EQ(c2.enabled(), !knocked);
  w.run_for(0.1f);
  EXPECT_TRUE(c2.enabled());
  EXPECT_FALSE(w.shown("mode2/racer2/blast"));
}

// Exactly 70 must not knock the racer out and 70.1 must, which pins the comparison as strict.
INSTANTIATE_TEST_SUITE_P(Gameplay, KnockOut, ::testing::Values(KnockCase{70, false}, KnockCase{70.1f, true}),
                         [](const auto& p) { return p.param.knocked ? std::string("fast") : std::string("at70"); });

TEST_F(Collisions, ASecondHitRollsAgainAndEachSequenceEndsOnItsOwnSchedule) {
  game::car2& c2 = racer2();
  hit("mode2/racer2", 120);
  w.run_for(1.0f);
  sd::Transform& racer = w.object("mode2/racer2").transform();
  // Read after the first hit, so it already contains the first roll; the second hit must add
  // another 50 degrees to it and not start again from the upright pose.
  const sd::Quat before = racer.rotation();
  hit("mode2/racer2", 120);
  EXPECT_GT(std::fabs(sd::dot(racer.rotation(), before * sd::Quat::angle_axis(50, sd::Vec3::forward()))), 0.9999f);
  EXPECT_TRUE(w.shown("mode2/racer2/blast"));
  // This is 1.55 s after the first hit but only 0.55 s after the second. The first sequence
  // enables the racer and hides the blast although the second has about 0.95 s left, so a new hit
  // does not cancel or extend the old one.
  w.run_for(0.55f);
  EXPECT_TRUE(c2.enabled()) << "the first sequence ended 1.5 s after the first hit";
  EXPECT_FALSE(w.shown("mode2/racer2/blast"));
}

TEST_F(Collisions, PoliceRamSlowsTimeOnlyAbove210AndTheContactsEndRestoresIt) {
  struct Case {
    float kmh;
    float scale_during;
  };
  // 210 leaves the scale at the 0.6 set beforehand, so the limit itself does not count as above.
  // The exit sets the scale to 1 in all three cases, even where the entry changed nothing.
  for (const Case c : {Case{220, 0.5f}, Case{210, 0.6f}, Case{200, 0.6f}}) {
    SCOPED_TRACE(c.kmh);
    w->set_time_scale(0.6f);  // whatever ran before
    hit("police/policecar1", c.kmh);
    EXPECT_FLOAT_EQ(w->time_scale(), c.scale_during);
    EXPECT_EQ(w.shown("ui/brk_img"), c.kmh > 210);
    leave("police/policecar1");
    EXPECT_FLOAT_EQ(w->time_scale(), 1);
    EXPECT_FALSE(w.shown("ui/brk_img"));
  }
}

TEST_F(Collisions, OtherTagsDoNothing) {
  // 0.7 is a value that neither the slow-down to 0.5 nor the return to 1 would leave, so either
  // write would show. The speed of 250 is above both the 70 and the 210 limit, which leaves the
  // tag as the only reason for nothing to happen.
  w->set_time_scale(0.7f);
  const sd::Quat rot = w.pose().rotation();
  hit("level1/gate_left", 250);  // no tag
  hit("car1/car", 250);          // the player's own tag
  EXPECT_FLOAT_EQ(w->time_scale(), 0.7f);
  EXPECT_EQ(w.pose().rotation(), rot);
}

// Real rams in the physics world: the player's car, driven at a speed, runs into a car standing
// in its lane. The rules read the speed the car had as the two met, not what the impact left.
struct Ram {
  Ram() : w({.car = 1, .level = 0, .mode = 2}) { w.settle(); }
  // Puts the player `gap` metres behind `target`, both facing its way, and lets it go at `kmh`;
  // true once the target has been pushed (the cars met), a few steps after.
  bool drive_into(sd::GameObject& target, float kmh, float gap = 8) {
    sd::Transform& t = target.transform();
    sd::Vec3 ahead = t.forward();
    // The height is dropped and the direction normalised again, so the gap and the speed are both
    // measured along the ground even if the target is pitched.
    ahead.y = 0;
    ahead = ahead.normalized();
    const sd::Vec3 at = t.position() - ahead * gap;
    // The player keeps its own height, because the target's origin may sit at a different one.
    w.pose().set_position_and_rotation({at.x, w.pose().position().y, at.z}, t.rotation());
    // Velocity is in metres per second: 110 km/h becomes about 30.6.
    w.rb().set_velocity(ahead * (kmh / 3.6f));
    w.rb().set_angular_velocity(sd::Vec3::zero());
    const sd::Vec3 start = t.position();
    // A target that has moved more than 5 cm is taken as proof of contact; if that does not happen
    // within the limit, the result is false and the caller's assertion stops the test.
    const bool pushed = w.run_until([&] { return sd::math::distance(t.position(), start) > 0.05f; }, 2);
    w.step(2);
    return pushed;
  }
  DriveWorld w;
};

TEST(Rams, AStandingRacerIsKnockedOutByTheSpeedAtTheContact) {
  struct Case {
    float kmh;
    bool knocked;
  };
  // 80 is close enough to the limit of 70 that a rule reading the speed left after the impact
  // could miss it, while 60 must fail even by the speed at the contact.
  for (const Case c : {Case{110, true}, Case{80, true}, Case{60, false}}) {
    SCOPED_TRACE(c.kmh);
    // A new world for each speed keeps a blast or a pushed racer from one case out of the next.
    Ram r;
    sd::GameObject& racer = r.w.object("mode2/racer2");
    ASSERT_FALSE(r.w.play().c2->enabled()) << "standing, as the countdown leaves it";
    ASSERT_TRUE(r.drive_into(racer, c.kmh)) << "the cars met";
    EXPECT_GT(r.w.controller().speed_at_contact(), r.w.controller().speed()) << "the impact slowed the car";
    EXPECT_EQ(r.w.shown("mode2/racer2/blast"), c.knocked);
    // The component was disabled before the ram, so it is off whether or not the racer was knocked
    // out; the blast above is what tells the cases apart.
    EXPECT_EQ(r.w.play().c2->enabled(), false);
  }
}

TEST(Rams, APoliceCarRammedAbove210SlowsTimeUntilTheContactEnds) {
  struct Case {
    float kmh;
    float scale;
  };
  for (const Case c : {Case{240, 0.5f}, Case{190, 1}}) {
    SCOPED_TRACE(c.kmh);
    Ram r;
    sd::GameObject& police = r.w.object("police/policecar1");
    police.set_active(true);
    ASSERT_TRUE(r.drive_into(police, c.kmh)) << "the cars met";
    EXPECT_FLOAT_EQ(r.w->time_scale(), c.scale);
    EXPECT_EQ(r.w.shown("ui/brk_img"), c.scale < 1);
    // Moving the player 40 metres behind the police car separates the two bodies, and the steps
    // that follow let physics report the end of the contact.
    const sd::Vec3 away = police.transform().position() - police.transform().forward() * 40;
    r.w.place({away.x, r.w.pose().position().y, away.z});
    r.w.step(3);
    EXPECT_FLOAT_EQ(r.w->time_scale(), 1);
  }
}

TEST(SideBarrier, ResetsTheRotationAndLeavesPositionAndVelocityFinite) {
  DriveWorld w;
  w.settle();
  w.place({0, 0.6f, 60});
  // Both the yaw and the tilt are non-zero, so an identity rotation afterwards can only come from
  // the handler.
  w.pose().set_rotation(sd::Quat::euler({0, 35, 4}));
  w.rb().set_velocity({6, 0, 20});
  const sd::Vec3 at = w.pose().position();
  sd::Collision c(w.component<sd::Collider>("level1/road/l0"), nullptr, {}, {}, {}, true);
  w.play().on_collision_enter(c);
  EXPECT_EQ(w.pose().rotation(), sd::Quat::identity());
  // No step has run since the values were set, so position and velocity are compared exactly: the
  // handler may change the rotation and neither of these.
  EXPECT_EQ(w.pose().position(), at);
  EXPECT_EQ(w.rb().velocity(), (sd::Vec3{6, 0, 20}));
  w.step(30);
  EXPECT_TRUE(finite(w.pose().position()));
  EXPECT_TRUE(finite(w.pose().rotation()));
  EXPECT_TRUE(finite(w.rb().velocity()));
}

// Hears the car's own contacts with the walls beside the road, after the game's handler.
struct WallContacts : sd::Component {
  int hits = 0, reset_on_hit = 0;
  void on_collision_enter(sd::Collision& c) override {
    if (!c.compare_tag("sidecube")) return;
    ++hits;
    // Adds one only if the rotation is exactly identity at the moment of the callback. This
    // depends on the game's handler having run first for the same contact; in the other order the
    // unreset rotation would be seen.
    reset_on_hit += transform().rotation() == sd::Quat::identity();
  }
};

TEST(SideBarrier, DrivingIntoTheWallNeverPutsANaNInThePose) {
  DriveWorld w;
  w.pedal("gas").pressing = true;
  w.pedal("right").pressing = true;
  auto& wall = w.body().add_component<WallContacts>();
  // The inner face of the wall on the right of the first stretch of road.
  sd::Transform& wall_box = w.object("level1/road/r0").transform();
  // The inner face is the box centre less half its scaled width. With a centre at x 10, a scale of
  // 2 and a size of 1, the face is at 9. This holds for a wall that is not turned about the
  // vertical axis.
  const float right_wall =
      wall_box.position().x - wall_box.lossy_scale().x * w.component<sd::BoxCollider>("level1/road/r0").size.x / 2;
  float furthest_right = -1e9f;
  for (int i = 0; i < 600; ++i) {
    w.step();
    // Checked after each step with a fatal assertion, so a failure names the first bad frame
    // before the NaN spreads further.
    ASSERT_TRUE(finite(w.pose().position())) << i;
    ASSERT_TRUE(finite(w.pose().rotation())) << i;
    ASSERT_TRUE(finite(w.rb().velocity())) << i;
    furthest_right = std::max(furthest_right, w.pose().position().x);
  }
  // Without at least one hit the next check would compare 0 with 0 and pass while proving nothing.
  ASSERT_GT(wall.hits, 0) << "the car reached the barrier";
  EXPECT_EQ(wall.reset_on_hit, wall.hits) << "each hit set the rotation back";
  EXPECT_LT(furthest_right, right_wall) << "the wall held the car on the road";
}

}  // namespace
