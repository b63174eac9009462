// The tilt limiter: past 30 degrees of pitch or roll a car turns back 5 degrees a frame about
// its own axes; inside the limit it is left alone.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/vehicle/carrotationset.h"
#include "tests/support/test_world.h"

namespace {

// The difference of two angles in degrees, the short way round.
float angle_gap(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360 - d);
}

// A car with the given pitch (x), heading (y) and roll (z), and the limiter's fields.
sdtest::TestWorld* tilted(sdtest::TestWorld& w, sd::Vec3 euler, const std::string& fields = "") {
  w.load_text(R"({"objects": [{"name": "car", "components": [{"type": "carrotationset")" + fields + "}]}]}");
  w.object("car").transform().set_euler_angles(euler);
  return &w;
}

TEST(TiltLimiter, TurnsBackFromTheLimitOnAndLeavesWhatIsInside) {
  const sd::Vec3 x = sd::Vec3::right(), z = sd::Vec3::forward(), none;
  struct Case {
    sd::Vec3 euler;           // pitch, heading, roll in degrees
    sd::Vec3 first, second;   // the own axes turned in the frame, scaled by the signed step
  } const cases[] = {
      {{29.9f, 0, 0}, none, none},   // inside
      {{30, 0, 0}, x * -5, none},    // at the limit
      {{330, 0, 0}, x * 5, none},    // at the limit, nose up
      {{330.1f, 0, 0}, none, none},  // inside
      {{0, 0, 30}, z * -5, none},
      {{0, 0, 330}, z * 5, none},
      {{0, 0, 29.9f}, none, none},
      {{0, 0, 330.1f}, none, none},
      {{40, 0, 40}, x * -5, z * -5},  // both in one frame
      {{320, 0, 45}, x * 5, z * -5},
      {{45, 70, 0}, x * -5, none},  // about its own axes, whatever the heading
      {{0, 200, 40}, z * -5, none},
      {{30, 70, 0}, x * -5, none},
      {{330, 130, 0}, x * 5, none},
      {{0, 200, 30}, z * -5, none},
      {{0, 300, 330}, z * 5, none},
  };
  auto turn = [](sd::Vec3 axis_step) {
    const float deg = axis_step.x + axis_step.y + axis_step.z;
    return deg == 0 ? sd::Quat::identity() : sd::Quat::angle_axis(deg, axis_step / deg);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "/" << c.euler.y << "/" << c.euler.z);
    sdtest::TestWorld w;
    tilted(w, c.euler);
    const sd::Quat want = w.object("car").transform().rotation() * turn(c.first) * turn(c.second);
    w.step();
    EXPECT_GT(std::fabs(sd::dot(w.object("car").transform().rotation(), want)), 1 - 1e-6f);
  }
}

TEST(TiltLimiter, UpsideDownRollsOnFiveDegreesAFrameUntilPast330) {
  sdtest::TestWorld w;
  tilted(w, {0, 0, 180});
  for (float want = 185; want <= 330; want += 5) {
    w.step();
    EXPECT_LT(angle_gap(w.object("car").transform().euler_angles().z, want), 0.01f) << want;
  }
  w.step(5);
  EXPECT_LT(angle_gap(w.object("car").transform().euler_angles().z, 335), 0.01f) << "330 is the last roll turned";
}

TEST(TiltLimiter, TheStepIsPerFrameAndTheFieldsAreTheScenes) {
  struct Case {
    std::string fields;
    float dt;
    sd::Vec3 before, after;
  } const cases[] = {
      {"", 1.0f / 60, {50, 0, 0}, {45, 0, 0}},
      {"", 0.25f, {50, 0, 0}, {45, 0, 0}},
      {R"(, "rotCorrect": 2, "correctAt": 10)", 1.0f / 60, {12, 0, 0}, {10, 0, 0}},
      {R"(, "rotCorrect": 2, "correctAt": 10)", 1.0f / 60, {9, 0, 0}, {9, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields + " dt " + std::to_string(c.dt));
    sdtest::TestWorld w;
    tilted(w, c.before, c.fields);
    w.step(1, c.dt);
    EXPECT_LT(angle_gap(w.object("car").transform().euler_angles().x, c.after.x), 0.01f);
  }
}

}  // namespace
