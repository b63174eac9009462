// --render-scale through the real program on the window fixture: the 3D view drawn at half the
// resolution is softer while the interface stays as sharp as at full size; the setting is saved
// and the next run without the flag draws the same; a saved value out of range is one line and
// full resolution.

#include "tests/platform/window/window_run.h"

namespace {

using namespace window_run;

const std::string kAssets = std::string(SD_FIXTURES_DIR) + "/window";
const std::string kShot = "frames 1\ncall SceneSwitch.load\nuntil scene == \"level1\" max 5\nframes 3\nscreenshot s.png\nget prefs.RenderScale\n";

// Neighbouring pixels of a rect that differ sharply: many at crisp edges, few once softened.
int sharp_steps(const sd::RgbaImage& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x + 1 < x1; ++x) {
      const auto *a = pixel(img, x, y), *b = pixel(img, x + 1, y);
      n += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 90;
    }
  return n;
}

class RenderScale : public WindowRun {
 protected:
  sd::RgbaImage shot(const std::string& args, const std::string& name, Outcome* out = nullptr) {
    const Outcome r = run(kOffscreen, args, kShot, kAssets);
    EXPECT_EQ(r.status, 0) << r.err;
    fs::rename(dir / "s.png", dir / name);
    if (out) *out = r;
    return png(name);
  }
};

TEST_F(RenderScale, HalfScaleSoftensTheViewNotTheInterfaceAndIsSaved) {
  const auto full = shot("", "full.png");
  Outcome saved;
  const auto half = shot("--render-scale 0.5", "half.png", &saved);
  EXPECT_NE(saved.out.find("\"value\":50"), std::string::npos) << saved.out;
  ASSERT_EQ(half.width, 1280);
  ASSERT_EQ(half.height, 720);

  // The road's edges and lines, and the interface's pause button.
  const int road_full = sharp_steps(full, 0, 380, 1000, 600), road_half = sharp_steps(half, 0, 380, 1000, 600);
  EXPECT_LT(road_half, road_full * 0.6) << road_half << " sharp steps at half scale, " << road_full << " at full";
  EXPECT_EQ(sharp_steps(half, 1170, 20, 1260, 110), sharp_steps(full, 1170, 20, 1260, 110)) << "the pause button as crisp";
  EXPECT_LT(distance(mean(half, 1180, 30, 1250, 100), mean(full, 1180, 30, 1250, 100)), 1.0);

  Outcome again;
  const auto later = shot("", "later.png", &again);
  EXPECT_LT(changed(half, later), 0.001) << "a run without the flag draws at the saved scale";
  EXPECT_NE(again.out.find("\"value\":50"), std::string::npos) << again.out;
}

TEST_F(RenderScale, ASavedValueOutOfRangeIsOneLineAndFullResolution) {
  const auto full = shot("", "full.png");
  for (const int bad : {20, 101, -5}) {
    SCOPED_TRACE(bad);
    ASSERT_EQ(run(kOffscreen, "", "pref set RenderScale " + std::to_string(bad) + "\nframes 1\n", kAssets).status, 0);
    Outcome r;
    const auto img = shot("", "bad.png", &r);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("RenderScale " + std::to_string(bad)), std::string::npos) << r.err;
    EXPECT_LT(changed(full, img), 0.001);
  }
}

}  // namespace
