// The speed schedule: each class's Speed from waypoint index 2, 5, 12 and 17 on.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/race/waypoint_racer.h"
#include "tests/game/race/racer_scene.h"
#include "tests/support/test_world.h"

namespace {

constexpr float kStartSpeed = 7;

struct Schedule {
  const char* type;
  std::array<float, 4> speeds;  // at index 2, 5, 12, 17
};

const Schedule kSchedules[] = {
    {"car1", {40, 45, 46, 42}},
    {"car2", {45, 42, 40, 44}},
    {"car3", {45, 42, 48, 46}},
    {"car4", {45, 49, 56, 56}},
};

// The speed a racer should have after a frame that began at waypoint index `count`.
float expected_speed(const Schedule& s, int count) {
  if (count >= 17) return s.speeds[3];
  if (count >= 12) return s.speeds[2];
  if (count >= 5) return s.speeds[1];
  if (count >= 2) return s.speeds[0];
  return kStartSpeed;
}

// Every waypoint on the car's own spot: the index climbs one a frame.
racertest::RacerSetup stacked(const char* type, int waypoints) {
  racertest::RacerSetup r;
  r.type = type;
  r.speed = kStartSpeed;
  r.distance = 0.5f;
  r.way.assign(static_cast<std::size_t>(waypoints), {{0, 0, 0}, {}});
  return r;
}

TEST(RacerSchedule, SpeedFollowsTheClassTableAndHoldsBetweenIndices) {
  for (const Schedule& s : kSchedules) {
    SCOPED_TRACE(s.type);
    sdtest::TestWorld w;
    w.load_text(racertest::racer_scene(stacked(s.type, 24)));
    auto* racer = w.object("car").get_component<game::waypoint_racer>();
    ASSERT_NE(racer, nullptr);
    for (int frame = 0; frame < 30; ++frame) {
      const int before = racer->count;
      w.step();
      EXPECT_EQ(racer->Speed, expected_speed(s, before)) << "from index " << before;
      EXPECT_EQ(racer->count, std::min(before + 1, 23));  // one waypoint a frame, never past the last
    }
  }
}

TEST(RacerSchedule, ShortCoursesOnlyReachTheIndicesTheyHave) {
  struct Case {
    const char* type;
    int waypoints;
    float speed;
  } const cases[] = {
      {"car1", 13, 46},  // index 17 never comes
      {"car4", 13, 56},
      {"car2", 6, 42},
      {"car3", 3, 45},
      {"car3", 2, kStartSpeed},  // below index 2 the scene's speed holds
      {"car1", 1, kStartSpeed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " with " + std::to_string(c.waypoints) + " waypoints");
    sdtest::TestWorld w;
    w.load_text(racertest::racer_scene(stacked(c.type, c.waypoints)));
    w.step(40);
    auto* racer = w.object("car").get_component<game::waypoint_racer>();
    EXPECT_EQ(racer->count, c.waypoints - 1);
    EXPECT_EQ(racer->Speed, c.speed);
  }
}

}  // namespace
