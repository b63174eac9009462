// Point lights as the player sees them, through the real program under the offscreen driver:
// a lamp that is off draws exactly what no lamp draws, and a lamp that shines lights what it
// reaches (a box, a textured ball, and a floor whose centre lies beyond its range) and leaves
// alike things beyond its range untouched.

#include "tests/platform/window/window_run.h"

namespace {

using namespace window_run;

const std::string kAssets = std::string(SD_FIXTURES_DIR) + "/lamps";

class LampLook : public WindowRun {};

struct Patch {
  const char* what;
  int x0, y0, x1, y1;
  bool lit;  // by the lamp when it shines
};

TEST_F(LampLook, ALampLightsWhatItReachesAndAnOffLampCostsNoPixel) {
  // The lamp is the scene's first light, so `Light` names it while it is shown.
  const Outcome r = run(kOffscreen, "--fps-cap 0",
                        "frames 2\nscreenshot off.png\n"
                        "set Light.intensity 3\nframes 1\nscreenshot on.png\n"
                        "set Light.active false\nframes 1\nscreenshot gone.png\n",
                        kAssets);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto off = png("off.png"), on = png("on.png"), gone = png("gone.png");
  ASSERT_EQ(off.pixels.size(), gone.pixels.size());
  EXPECT_TRUE(off.pixels == gone.pixels) << "a lamp at intensity 0 draws what no lamp draws";

  const Patch patches[] = {
      {"the box beside the lamp", 470, 330, 520, 380, true},
      {"the textured ball beside the lamp", 345, 350, 405, 400, true},
      {"the floor under the lamp, its centre out of range", 440, 400, 540, 430, true},
      {"the box beyond the range", 850, 330, 905, 380, false},
      {"the ball beyond the range", 980, 350, 1040, 400, false},
  };
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.what);
    const Rgb a = mean(off, p.x0, p.y0, p.x1, p.y1), b = mean(on, p.x0, p.y0, p.x1, p.y1);
    if (p.lit) {
      EXPECT_GT(b.b - a.b, 25) << "bluer in the lamp's light";
    } else {
      EXPECT_LT(distance(a, b), 0.5) << "untouched";
    }
  }
}

}  // namespace
