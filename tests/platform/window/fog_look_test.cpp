// The sky's fog as the player sees it, through the real program under the offscreen driver:
// two unlit red boxes straight ahead at 50 and 150 metres in a sky whose fog is 0.01 a metre
// and whose horizon is blue keep exp(-0.01 d) of their red and take the rest in blue.

#include <cmath>

#include "tests/platform/window/window_run.h"

namespace {

using namespace window_run;

const std::string kAssets = std::string(SD_FIXTURES_DIR) + "/fog";

class FogLook : public WindowRun {};

TEST_F(FogLook, FarThingsFadeIntoTheHorizonByTheSkysFog) {
  const Outcome r = run(kOffscreen, "", "frames 2\nscreenshot fog.png\n", kAssets);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto shot = png("fog.png");
  ASSERT_EQ(shot.width, 1280);
  struct Face {
    const char* what;
    int x;             // the pixel column of the face's centre (60 degrees of view, 16:9)
    double distance;   // from the eye to that centre, metres
  };
  const Face faces[] = {
      {"the near box's face, 6 m left and 50 m ahead", 565, std::hypot(6.0, 50.0)},
      {"the far box's face, 10 m right and 150 m ahead", 681, std::hypot(10.0, 150.0)},
  };
  for (const Face& f : faces) {
    SCOPED_TRACE(f.what);
    const double kept = std::exp(-0.01 * f.distance);
    const Rgb got = mean(shot, f.x - 2, 358, f.x + 3, 363);
    EXPECT_NEAR(got.r, 255 * kept, 2);
    EXPECT_NEAR(got.g, 0, 2);
    EXPECT_NEAR(got.b, 255 * (1 - kept), 2);
  }
}

}  // namespace
