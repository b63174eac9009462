// The sky is left out only of rows the ground fills whole: checked pixel by pixel against the
// rays, and in a real frame where the ground ends short of the horizon.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/window/sky_cover.h"
#include "tests/platform/window/window_run.h"

namespace {

using sd::Quat;
using sd::Vec3;
using sd::window::Box;
using sd::window::covered_bottom_rows;
using sd::window::ViewFrame;

constexpr int kW = 64, kH = 36;
constexpr float kFar = 2000;

ViewFrame camera(Vec3 eye, Quat rotation) {
  const float sy = 1 / std::tan(30 * 3.14159265f / 180);
  return {eye, rotation, sy * kH / kW, sy, 0.3f};
}

// Where the ray through a pixel's centre meets the plane y = 0 from above, within the box's top.
bool pixel_on_top(const ViewFrame& v, const Box& ground, int px, int py) {
  const float x = (static_cast<float>(px) + 0.5f) / kW * 2 - 1, y = (static_cast<float>(py) + 0.5f) / kH * 2 - 1;
  const Vec3 dir = v.rotation * Vec3{x / v.scale_x, y / v.scale_y, 1};
  const float top = ground.centre.y + ground.half[1].y;
  if (!(dir.y < 0) || !(v.eye.y > top)) return false;
  const float depth = (top - v.eye.y) / dir.y;
  const Vec3 hit = v.eye + dir * depth;
  return depth > v.near_clip && depth < kFar && std::fabs(hit.x - ground.centre.x) < ground.half[0].x &&
         std::fabs(hit.z - ground.centre.z) < ground.half[2].z;
}

TEST(SkyCover, OnlyRowsTheGroundFillsWholeAreCounted) {
  const Box wide{{0, -0.5f, 0}, {{1500, 0, 0}, {0, 0.5f, 0}, {0, 0, 1500}}};
  const Box short_one{{0, -0.5f, 0}, {{200, 0, 0}, {0, 0.5f, 0}, {0, 0, 300}}};
  struct Case {
    const char* what;
    ViewFrame view;
    Box ground;
    bool some;  // some rows are covered
  };
  const Case cases[] = {
      {"level, over a wide ground", camera({0, 3, 0}, Quat::identity()), wide, true},
      {"level, over a ground that ends at 300 m", camera({0, 10, 0}, Quat::identity()), short_one, true},
      {"looking down", camera({0, 10, 0}, Quat::euler({60, 0, 0})), wide, true},
      {"rolled on its side", camera({0, 3, 0}, Quat::euler({0, 0, 90})), wide, false},
      {"looking up", camera({0, 3, 0}, Quat::euler({-60, 0, 0})), wide, false},
      {"under the ground", camera({0, -3, 0}, Quat::identity()), wide, false},
      {"off the ground's edge, looking away", camera({0, 3, -1600}, Quat::euler({0, 180, 0})), wide, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int rows = covered_bottom_rows(c.view, kFar, c.ground, kH);
    EXPECT_EQ(rows > 0, c.some) << rows << " rows";
    for (int py = 0; py < rows; ++py)
      for (int px = 0; px < kW; ++px) ASSERT_TRUE(pixel_on_top(c.view, c.ground, px, py)) << "pixel " << px << ", " << py << " shows no ground";
  }
}

using namespace window_run;

class SkyBelowTheHorizon : public WindowRun {};

TEST_F(SkyBelowTheHorizon, ShowsBetweenTheGroundsFarEdgeAndTheHorizon) {
  // Eye 10 m up, level; the ground's top ends 300 m ahead, at the slope -1/30: row 380.8 of
  // 720 (623.5 px per unit of slope), 20 rows under the horizon. There the sky turns toward its
  // red bottom: at row 375 the ray's height is -0.024 and the blend 0.024^0.35 = 0.27.
  const Outcome r = run(kOffscreen, "", "frames 2\nscreenshot ground.png\n", std::string(SD_FIXTURES_DIR) + "/ground");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto shot = png("ground.png");
  ASSERT_EQ(shot.height, 720);
  const Rgb below = mean(shot, 600, 373, 680, 377);
  EXPECT_NEAR(below.r, 255 * 0.27, 12) << "the sky under the horizon, not the clear colour";
  EXPECT_LT(below.g, 5);
  const Rgb ground = mean(shot, 600, 600, 680, 620);
  EXPECT_GT(ground.g, 250);
}

}  // namespace
