// Meshes behind a hill are left out of the frame, and only those: a box that shows one metre
// above the hill's top at 150 m must still be drawn, through the real program.

#include "tests/platform/window/window_run.h"

namespace {

using namespace window_run;

const std::string kAssets = std::string(SD_FIXTURES_DIR) + "/hill";

class HillOcclusion : public WindowRun {};

TEST_F(HillOcclusion, ABoxPeekingOverAHillIsDrawnWhereItShows) {
  // Eye at the origin, looking along +z (60 degrees of view, 720 rows: 623.5 px per unit of
  // slope). The hill: a ball of radius 20 at 60 m, so its top edge is at the slope
  // tan(asin(1/3)) = 0.354, row 139.6. The peeking box's top at 54 m high and 150 m away:
  // slope 0.36, row 135.5. The rows in between show the box, not the sky.
  const Outcome r = run(kOffscreen, "", "frames 2\nscreenshot hill.png\n", kAssets);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto shot = png("hill.png");
  ASSERT_EQ(shot.height, 720);
  const Rgb sliver = mean(shot, 630, 137, 651, 139);
  EXPECT_GT(sliver.r, 250) << "the box above the hill's edge";
  EXPECT_LT(sliver.b, 5);
  const Rgb hill = mean(shot, 630, 300, 651, 320);
  EXPECT_GT(hill.g, 250) << "the hill in front of the hidden box";
  EXPECT_LT(hill.r, 5);
  const Rgb sky = mean(shot, 630, 100, 651, 120);
  EXPECT_GT(sky.b, 250) << "the sky above both";
}

}  // namespace
