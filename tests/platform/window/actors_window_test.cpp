// The police lights and the flyer as the window draws them (offscreen driver): level 6's
// helicopter in the sky at the start, and the released police car's red and blue lamps, each
// shot lit and then with its light put out at the same moment.

#include "app/menu_to_level_script.h"
#include "tests/platform/window/window_run.h"

namespace {

using namespace window_run;

struct Change {
  int pixels = 0;
  int top = 720, bottom = 0;
  Rgb lit, unlit;  // mean colour of the changed pixels in either picture
};

Change change(const sd::RgbaImage& a, const sd::RgbaImage& b) {
  Change c;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const auto *p = pixel(a, x, y), *q = pixel(b, x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) <= 60) continue;
      ++c.pixels;
      c.top = std::min(c.top, y);
      c.bottom = std::max(c.bottom, y);
      c.lit = {c.lit.r + p[0], c.lit.g + p[1], c.lit.b + p[2]};
      c.unlit = {c.unlit.r + q[0], c.unlit.g + q[1], c.unlit.b + q[2]};
    }
  if (c.pixels) {
    const double n = c.pixels;
    c.lit = {c.lit.r / n, c.lit.g / n, c.lit.b / n};
    c.unlit = {c.unlit.r / n, c.unlit.g / n, c.unlit.b / n};
  }
  return c;
}

class ActorsWindow : public WindowRun {};

TEST_F(ActorsWindow, TheFlyerInTheSkyAndThePoliceLightsFlashingRedThenBlue) {
  // The time scale 0 holds every light and pose between a shot and its pair.
  const Outcome r = run(kOffscreen, "",
                        "pref set RemoveAds 1\n"
                        "pref set levels 6\n" +
                            app::menu_to_level_script(6) +
                            "call start.skip\n"
                            "frames 3\n"
                            "set time_scale 0\n"
                            "screenshot flyer.png\n"
                            "set plane.active false\n"
                            "screenshot no_flyer.png\n"
                            "set plane.active true\n"
                            "set time_scale 1\n"
                            "pedal gas on\n"
                            "until gameplay.policecar1.visible == true max 15\n"
                            "until mysiren.redLights[0].intensity > 0.6 max 3\n"
                            "set time_scale 0\n"
                            "expect mysiren.blueLights[0].intensity < 0.01\n"
                            "screenshot red.png\n"
                            "set mysiren.redLights[0].intensity 0\n"
                            "screenshot red_off.png\n"
                            "set time_scale 0.6\n"
                            "until mysiren.blueLights[0].intensity > 0.6 max 3\n"
                            "set time_scale 0\n"
                            "expect mysiren.redLights[0].intensity < 0.01\n"
                            "screenshot blue.png\n"
                            "set mysiren.blueLights[0].intensity 0\n"
                            "screenshot blue_off.png\n");
  ASSERT_EQ(r.status, 0) << r.err;

  // The flyer: a patch of the sky, above the horizon (a third of the way down), and nothing else.
  const Change flyer = change(png("flyer.png"), png("no_flyer.png"));
  EXPECT_GT(flyer.pixels, 150) << "the helicopter is drawn";
  EXPECT_LT(flyer.bottom, 240) << "in the sky";

  // Red: the lamp lit is red, where it was a dark glass.
  const Change red = change(png("red.png"), png("red_off.png"));
  EXPECT_GT(red.pixels, 100);
  EXPECT_GT(red.lit.r, red.unlit.r + 80);
  EXPECT_GT(red.lit.r, red.lit.g + 100);
  EXPECT_GT(red.lit.r, red.lit.b + 100);
  // Blue, a moment into an odd second.
  const Change blue = change(png("blue.png"), png("blue_off.png"));
  EXPECT_GT(blue.pixels, 100);
  EXPECT_GT(blue.lit.b, blue.unlit.b + 80);
  EXPECT_GT(blue.lit.b, blue.lit.r + 100);
}

}  // namespace
