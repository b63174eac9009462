// A full-screen ad takes the foreground: behind it the game's frames stand still, and they go on
// when the player closes it. Real keys through an X server.

#include "tests/platform/window/window_run.h"

namespace {

using namespace window_run;

class AdForeground : public WindowRun {};

// The values the script printed for `get time`, in order.
std::vector<double> times(const std::string& out) {
  std::vector<double> t;
  const std::string key = "\"get\":\"time\",\"value\":";
  for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
    t.push_back(std::stod(out.substr(at + key.size())));
  return t;
}

TEST_F(AdForeground, TheGameStandsStillBehindTheLoadingInterstitialUntilItCloses) {
  if (!have_xvfb()) GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/setup.sh installs them)";
  const Outcome r = run_x11("wait 1.3\n"
                            "call mainmanu.maintocar\n"
                            "call mainmanu.cartomode\n"
                            "call mainmanu.modetolevel\n"
                            "wait 1.2\n"
                            "call mainmanu.level1\n"
                            "expect ads.interstitial.shows == 1\n"
                            "get time\n"
                            "wait 2\n"
                            "get time\n"
                            "expect scene == \"mainmanu\"\n"
                            "expect mainmanu.loading_panel.visible == true\n"
                            "get frame\n"
                            "until scene == \"gameplay\" max 20\n"
                            "get time\n",
                            // A click closes the ad once the script has seen the game stand still.
                            "when \"get\":\"frame\"\n"
                            "mousemove --window WIN 640 360 click 1\n");
  const std::string& out = r.out;
  EXPECT_EQ(r.status, 0) << out << r.err;
  const std::vector<double> t = times(out);
  ASSERT_EQ(t.size(), 3u) << out;
  EXPECT_EQ(t[0], t[1]) << "two seconds behind the ad and the game's clock stood still";
  EXPECT_GT(t[2], t[1]) << "and went on once it closed";
}

}  // namespace
