// A race in the window: the minimap camera draws the track line and the car's icon into its
// texture, shown in the corner by the race's UI image; the driving view draws neither.

#include "tests/platform/window/window_run.h"

namespace {

using namespace window_run;

class RaceWindow : public WindowRun {};

TEST_F(RaceWindow, TheMinimapShowsTheTrackLineInItsCornerAndOnlyThere) {
  const Outcome r = run(kOffscreen, "",
                        "pref set RemoveAds 1\n"
                        "frames 1\n"
                        "call mainmanu.modetorace\n"
                        "call mainmanu.desert\n"
                        "until scene == \"gameplay\" max 10\n"
                        "frames 2\n"
                        "screenshot intro.png\n"
                        "set time_scale 8\n"  // the intro's fifteen seconds in two
                        "until start1.txt.text == \"3\" max 10\n"
                        "set time_scale 1\n"
                        "frames 3\n"
                        "screenshot race.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto intro = png("intro.png"), race = png("race.png");
  const Rgb line{0, 229, 255};
  // The map sits at (120, 270) on the 1280x720 screen, 190 a side.
  EXPECT_GT(count_near(race, 25, 175, 215, 365, line, 50), 150) << "the line on the minimap";
  EXPECT_LT(count_near(race, 230, 100, 1280, 720, line, 50), 20) << "and not in the driving view";
  EXPECT_LT(count_near(intro, 0, 0, 1280, 720, line, 50), 20) << "no minimap during the intro";
}

}  // namespace
