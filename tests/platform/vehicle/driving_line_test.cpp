// The driving line's speeds: the top speed on a straight, a bend's limit from its radius, and
// the braking that reaches that limit by the bend.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/vehicle/driving_line.h"

namespace {

// A straight of `lead` metres, then a bend of `degrees` on a radius in 5-degree pieces.
std::vector<sd::Vec3> straight_then_bend(float lead, float degrees, float radius) {
  std::vector<sd::Vec3> p{{0, 0, 0}, {0, 0, lead}};
  float heading = 0;
  const int steps = static_cast<int>(degrees / 5);
  const float chord = 2 * radius * std::sin(2.5f * sd::math::kDegToRad);
  for (int i = 0; i < steps; ++i) {
    const float mid = (heading + 2.5f) * sd::math::kDegToRad;
    p.push_back(p.back() + sd::Vec3{std::sin(mid), 0, std::cos(mid)} * chord);
    heading += 5;
  }
  return p;
}

TEST(DrivingLine, BendsSetTheirLimitAndTheBrakesReachItInTime) {
  sd::LineTuning t;
  t.top_speed = 190;
  t.side_grip = 8;
  t.braking = 6;
  struct Case {
    float radius;
    float bend_kmh;  // sqrt(grip * radius), or the top speed
  };
  for (const Case c : {Case{50, 72}, Case{200, 144}, Case{2000, 190}}) {
    SCOPED_TRACE(c.radius);
    const sd::DrivingLine line(straight_then_bend(400, 60, c.radius), t);
    const auto& v = line.speed_limits();
    EXPECT_FLOAT_EQ(v.front(), 190) << "far back on the straight";
    EXPECT_NEAR(v[3], c.bend_kmh, 1) << "inside the bend";
    // At the bend's start the limit is what braking from there to the first piece leaves.
    const float d = (line.points()[2] - line.points()[1]).length();
    const float entry = std::sqrt(std::pow(v[2] / 3.6f, 2.0f) + 2 * t.braking * d) * 3.6f;
    EXPECT_NEAR(v[1], std::min(190.0f, entry), 0.5f);
  }
}

TEST(DrivingLine, SteersTowardTheLineAndHoldsItsSpeed) {
  sd::DrivingLine line({{0, 0, 0}, {0, 0, 1000}});
  struct Case {
    sd::Vec3 at;
    float kmh;
    bool left, right, gas, brake;
  };
  const Case cases[] = {
      {{0, 0, 10}, 50, false, false, true, false},    // on the line: straight on, speed up
      {{5, 0, 10}, 50, true, false, true, false},     // right of it: steer left
      {{-5, 0, 10}, 50, false, true, true, false},    // left of it: steer right
      {{0, 0, 10}, 250, false, false, false, true},   // far too fast: brake
  };
  for (const Case& c : cases) {
    const sd::LinePedals p = line.drive(c.at, {0, 0, 1}, c.kmh);
    EXPECT_EQ(p.left, c.left) << c.at.x << " " << c.kmh;
    EXPECT_EQ(p.right, c.right) << c.at.x << " " << c.kmh;
    EXPECT_EQ(p.gas, c.gas) << c.at.x << " " << c.kmh;
    EXPECT_EQ(p.brake, c.brake) << c.at.x << " " << c.kmh;
  }
}

}  // namespace
