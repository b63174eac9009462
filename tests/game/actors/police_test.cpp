// The police cars: the siren's pattern on the game clock, the push along the nose and the
// barrier's rotation reset in a real physics world, and a car released by a real police zone.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/actors/mysiren.h"
#include "game/actors/policeforce.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "tests/game/driving/drive_world.h"
#include "tests/support/test_world.h"

namespace {

const char* const kSirenScene = R"({"objects": [
  {"name": "car", "components": [{"type": "mysiren", "redLights": ["car/red", "car/red2"], "blueLights": ["car/blue"]}],
   "children": [
     {"name": "red", "components": [{"type": "Light", "kind": "point", "intensity": 0}]},
     {"name": "red2", "components": [{"type": "Light", "kind": "point", "intensity": 0}]},
     {"name": "blue", "components": [{"type": "Light", "kind": "point", "intensity": 0}]}]}]})";

struct Siren {
  sdtest::TestWorld w;
  Siren() { w.load_text(kSirenScene); }
  float red() { return w.component<sd::Light>("car/red").intensity; }
  float red2() { return w.component<sd::Light>("car/red2").intensity; }
  float blue() { return w.component<sd::Light>("car/blue").intensity; }
  // Runs to the clock `t` in whole quarters, then one last frame of `last` seconds.
  void run_to(float t, float last) {
    const int quarters = static_cast<int>((t - last) / 0.25f);
    w.step(quarters, 0.25f);
    w.step(1, t - last - static_cast<float>(quarters) * 0.25f);
    w.step(1, last);
  }
};

TEST(Siren, RedInEvenSecondsBlueInOddOnesOnEveryThirdTick) {
  // Frames of 0.02 s or more: the fade sets everything to 0 and a pulse reaches 1 in one frame.
  struct Case {
    const char* what;
    float t;
    float red, blue;
  } const cases[] = {
      {"2.25 s: tick 45 of an even second", 2.25f, 1, 0},
      {"2.5 s: tick 50, no pulse", 2.5f, 0, 0},
      {"3.0 s: tick 60 of an odd second", 3.0f, 0, 1},
      {"3.15 s: tick 63", 3.15f, 0, 1},
      {"3.1 s: tick 62", 3.1f, 0, 0},
      {"3.75 s: tick 75", 3.75f, 0, 1},
      {"4.5 s: tick 90", 4.5f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Siren s;
    s.run_to(c.t, 0.05f);
    ASSERT_NEAR(s.w->time().time, c.t, 1e-5);
    EXPECT_FLOAT_EQ(s.red(), c.red);
    EXPECT_FLOAT_EQ(s.red2(), c.red);
    EXPECT_FLOAT_EQ(s.blue(), c.blue);
  }
}

TEST(Siren, AClockJustBelowATwentiethBelongsToTheTickBefore) {
  // The nearest float to 2.1 lies below 2.1: tick 41, not 42, so the red lights stay dark.
  Siren below;
  below.w.step(8, 0.25f);
  below.w.step(1, 2.1f - 2.0f);
  ASSERT_EQ(static_cast<float>(below.w->time().time), 2.1f);
  EXPECT_EQ(below.red(), 0);
  // At 2.1 and a little past it the tick is 42.
  Siren past;
  past.w.step(8, 0.25f);
  past.w.step(1, 0.1f + 1e-5f);
  EXPECT_EQ(past.red(), 1);
}

TEST(Siren, ShortFramesBlendTowardThePulse) {
  // Frames of 1/128 s from 2.0 s: tick 42 begins in the 13th.
  constexpr float dt = 1.0f / 128;
  constexpr float flash = 50 * dt, fade = 10 * dt;
  Siren s;
  s.w.step(8, 0.25f);
  s.w.step(12, dt);
  EXPECT_EQ(s.red(), 0) << "tick 41";
  s.w.step(1, dt);
  EXPECT_FLOAT_EQ(s.red(), flash) << "tick 42: from 0 toward 1";
  s.w.step(1, dt);
  const float faded = flash * (1 - flash);
  EXPECT_NEAR(s.red(), faded + (1 - faded) * flash, 1e-6f) << "every frame fades first";
  s.w.step(5, dt);
  const float lit = s.red();
  s.w.step(1, dt);  // tick 43: the fast fade, then the slower one
  EXPECT_NEAR(s.red(), lit * (1 - flash) * (1 - fade), 1e-6f);
  EXPECT_EQ(s.blue(), 0) << "an even second";
}

TEST(Siren, StandsStillWithTheClock) {
  Siren s;
  s.run_to(2.25f, 0.05f);
  s.w->set_time_scale(0);
  s.w.step(20, 0.05f);
  EXPECT_EQ(s.red(), 1);
}

// A police car on a flat, frictionless floor, facing +x; a wall across its way.
std::string push_scene(const char* wall_tag) {
  return std::string(R"({"objects": [
    {"name": "floor", "position": [0, -0.5, 0], "scale": [400, 1, 400], "components": [{"type": "BoxCollider"}]},
    {"name": "wall", "tag": ")") +
         wall_tag + R"(", "position": [30, 1, 0], "scale": [1, 2, 40], "components": [{"type": "BoxCollider"}]},
    {"name": "police", "position": [0, 0.01, 0], "rotation": [0, 70, 0], "components": [
      {"type": "Rigidbody", "mass": 1000, "friction": 0},
      {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1.8, 1, 4]},
      {"type": "policeforce"}]}]})";
}

TEST(PoliceForce, PushesHardForTwoSecondsThenGentlyForGood) {
  sdtest::TestWorld w;
  w.load_text(push_scene("untagged"));
  w.object("wall").set_active(false);
  auto& push = w.component<game::policeforce>("police");
  auto& rb = w.component<sd::Rigidbody>("police");
  const sd::Vec3 nose = w.object("police").transform().forward();
  w.step(1, 0.02f);  // starts: 24000 from now
  EXPECT_EQ(push.shootspeedd, 24000);
  w.step(50, 0.02f);
  const float at1 = rb.velocity().length();
  w.step(49, 0.02f);  // 2.0 s after its start at 0.02
  EXPECT_EQ(push.shootspeedd, 24000);
  // 24000 N on 1000 kg, one frame a step: 24 m/s² along the nose.
  EXPECT_NEAR(rb.velocity().length() - at1, 24 * 0.98f, 0.1f);
  EXPECT_GT(sd::dot(rb.velocity().normalized(), nose), 0.9999f);
  w.step(1, 0.02f);
  EXPECT_EQ(push.shootspeedd, 2000);
  w.step(2, 0.02f);
  const float at2 = rb.velocity().length();
  w.step(100, 0.02f);
  EXPECT_EQ(push.shootspeedd, 2000) << "for good";
  EXPECT_NEAR(rb.velocity().length() - at2, 2 * 2.0f, 0.05f) << "2 m/s² from then on";
}

TEST(PoliceForce, OncePerFrameNotOncePerStep) {
  sdtest::TestWorld w;
  w.load_text(push_scene("untagged"));
  w.object("wall").set_active(false);
  auto& rb = w.component<sd::Rigidbody>("police");
  w.step(1, 0.01f);
  w.step(100, 0.01f);  // two frames a step: twice the push
  EXPECT_NEAR(rb.velocity().length(), 2 * 24 * 1.0f, 0.6f);
}

TEST(PoliceForce, ASideBarrierSetsTheRotationBackInTheContact) {
  struct Case {
    const char* tag;
    bool reset;
  } const cases[] = {{"sidecube", true}, {"wall", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    sdtest::TestWorld w;
    w.load_text(push_scene(c.tag));
    sd::Transform& car = w.object("police").transform();
    // Driven into the wall; the frame the contact comes in, the rotation is already back.
    auto& rb = w.component<sd::Rigidbody>("police");
    bool touched = false;
    for (int i = 0; i < 150 && !touched; ++i) {
      const float vx = rb.velocity().x;
      w.step(1, 0.02f);
      touched = rb.velocity().x < vx - 1;  // the impact
    }
    ASSERT_TRUE(touched) << car.position().x;
    if (c.reset) {
      EXPECT_EQ(car.rotation(), sd::Quat::identity());
    } else {
      EXPECT_NE(car.rotation(), sd::Quat::identity());
    }
    const sd::Quat q = car.rotation();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
  }
}

// Level 6 has a police zone: the car drives in, the matching police car is released, drives out
// of the cut-scene after the player under its own push, and flashes.
TEST(PoliceRelease, TheZoneReleasesTheCarWhichDrivesOffAndFlashes) {
  sdtest::DriveWorld w({.car = 2, .level = 6});
  w.pedal("gas").pressing = true;
  sd::GameObject& police = w.object("police/policecar2");
  ASSERT_TRUE(w.run_until([&] { return police.active_self(); }, 15));
  EXPECT_FALSE(w.object("police/policecar1").active_self());
  auto& rb = w.component<sd::Rigidbody>("police/policecar2");
  const sd::Vec3 from = police.transform().position();
  const double released = w->time().time;
  auto speed_at = [&](double after) {
    w.run_until([&] { return w->time().time >= released + after; }, 10);
    return rb.velocity().length();
  };
  const float s05 = speed_at(0.5), s1 = speed_at(1.0), s19 = speed_at(1.9), s3 = speed_at(3), s5 = speed_at(5);
  EXPECT_LT(s05, s1);
  EXPECT_LT(s1, s19);
  EXPECT_GT(s19, 12) << "km/h: " << s19 * 3.6f;
  EXPECT_NEAR(s3, s19, s19 * 0.1f) << "holds";
  EXPECT_NEAR(s5, s19, s19 * 0.1f) << "holds";
  const sd::Vec3 to = police.transform().position();
  EXPECT_GT(to.z - from.z, 50) << "down the road";
  EXPECT_NEAR(to.x, from.x, 1);

  // The sirens: red only in even seconds, blue only in odd ones, each seen.
  auto& red = w.component<sd::Light>("police/policecar2/siren_red");
  auto& blue = w.component<sd::Light>("police/policecar2/siren_blue");
  int reds = 0, blues = 0;
  for (int i = 0; i < 240; ++i) {
    w.step();
    const auto second = static_cast<long long>(static_cast<float>(w->time().time));
    if (red.intensity > 0.5f) {
      ++reds;
      EXPECT_EQ(second % 2, 0) << w->time().time;
    }
    if (blue.intensity > 0.5f) {
      ++blues;
      EXPECT_EQ(second % 2, 1) << w->time().time;
    }
  }
  EXPECT_GT(reds, 10);
  EXPECT_GT(blues, 10);
}

}  // namespace
