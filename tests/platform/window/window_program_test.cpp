// The window engine through the real program on a small fixture asset folder, under SDL's
// offscreen video driver (no X server): what the screenshots show, the sound written by the
// disk audio driver, the errors for bad flags and a missing display, and real clicks through
// Xvfb when it is installed. The real game in the window: real_game_window_test.cpp.

#include "tests/platform/window/window_run.h"

namespace {

using namespace window_run;

const std::string kAssets = std::string(SD_FIXTURES_DIR) + "/window";

class WindowProgram : public WindowRun {
 protected:
  Outcome run(const std::string& env, const std::string& args, const std::string& script = "") {
    return WindowRun::run(env, args, script, kAssets);
  }
};

TEST_F(WindowProgram, AWalkThroughTheScenesShowsWhatAPlayerWouldSee) {
  const Outcome r = run(kOffscreen, "",
                        "frames 3\nscreenshot menu.png\nframes 1\n"
                        "call SceneSwitch.load\nuntil scene == \"level1\" max 5\nframes 3\nscreenshot level1.png\nframes 1\n"
                        "set Button.target.active true\nframes 2\nscreenshot pause.png\nframes 1\n"
                        "set SceneSwitch.scene \"level2\"\ncall SceneSwitch.load\nuntil scene == \"level2\" max 5\nframes 3\n"
                        "screenshot level2.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto menu = png("menu.png"), level1 = png("level1.png"), pause = png("pause.png"), level2 = png("level2.png");
  for (const auto* img : {&menu, &level1, &pause, &level2}) {
    ASSERT_EQ(img->width, 1280);
    ASSERT_EQ(img->height, 720);
    EXPECT_GT(variety(*img), 60u) << "nothing is blank";
  }
  // Menu: the level 1 button is green, the lock over level 2 dark, the title yellow.
  const Rgb button = mean(menu, 300, 305, 360, 330);
  EXPECT_GT(button.g, button.r + 60);
  const Rgb lock = mean(menu, 700, 305, 760, 330);
  EXPECT_LT(lock.r + lock.g + lock.b, 120);
  EXPECT_GT(count_near(menu, 340, 40, 940, 120, {255, 221, 0}), 500) << "the title";

  EXPECT_GT(changed(menu, level1), 0.3) << "the level replaced the menu";
  EXPECT_GT(count_near(level1, 20, 610, 340, 700, {255, 255, 255}, 30), 400) << "the speed text of the HUD";
  // The skies: level 1 blue, level 2 orange, in a patch of open sky.
  const Rgb sky1 = mean(level1, 900, 100, 1100, 130), sky2 = mean(level2, 900, 100, 1100, 130);
  EXPECT_GT(sky1.b, sky1.r + 40);
  EXPECT_GT(sky2.r, sky2.b + 40);
  // Pause: the panel darkens the view and says so.
  const Rgb before = mean(level1, 0, 0, 1280, 720), after = mean(pause, 0, 0, 1280, 720);
  EXPECT_LT(after.r + after.g + after.b, (before.r + before.g + before.b) * 0.5);
  EXPECT_GT(count_near(pause, 440, 300, 840, 420, {255, 221, 0}), 1000) << "PAUSED";
}

// A screenshot says in one console line each what on it is drawn over something else.
TEST_F(WindowProgram, AScreenshotNamesWhatIsDrawnOverSomethingElse) {
  const Outcome r = WindowRun::run(kOffscreen, "",
                                   "frames 2\nscreenshot clear.png\nset Button.target.active true\nframes 1\nscreenshot covered.png\n",
                                   std::string(SD_FIXTURES_DIR) + "/layout");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("layout: text \"A TITLE\" (Canvas/title) overlaps text \"A NOTICE\" (Canvas/notice)"), std::string::npos) << r.err;
}

TEST_F(WindowProgram, SizeAndScaleFollowTheFlag) {
  const Outcome r = run(kOffscreen, "--size 640x360 --fps-cap 0", "frames 1\ncall SceneSwitch.load\nframes 3\nscreenshot small.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto img = png("small.png");
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 360);
  EXPECT_GT(count_near(img, 10, 305, 170, 350, {255, 255, 255}, 30), 100) << "the HUD text at half size, bottom left";
}

TEST_F(WindowProgram, TheDiskAudioDriverHearsTheChimeAndSilenceAtVolumeZero) {
  const fs::path raw = dir / "sound.raw";
  const Outcome r = run("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string() + " ", "",
                        "wait 0.3\ncall AudioSource.play\nwait 1\nset volume 0\ncall AudioSource.play\nwait 1\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<float> s = samples(raw);
  constexpr double kRate = kAudioRate;
  ASSERT_GT(s.size(), kRate * 1.5) << "the device took the whole run";
  std::size_t first = s.size(), last = 0, loud = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (std::fabs(s[i]) > 0.05f) {
      first = std::min(first, i);
      last = i;
      ++loud;
    }
  ASSERT_LT(first, s.size()) << "the chime was heard";
  EXPECT_LT((last - first) / kRate, 0.5) << "one chime only: the second play, at volume 0, is silent";
  EXPECT_GT(loud / kRate, 0.15);
  int crossings = 0;
  for (std::size_t i = first + 1; i <= last; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  EXPECT_NEAR(crossings / ((last - first) / kRate), 2000, 200) << "a 1000 Hz tone";
}

TEST_F(WindowProgram, BadFlagsAndNoDisplayAreOneLineWithStatus2) {
  struct Case {
    const char* what;
    std::string env, args;
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {"no display", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ", "", {"--headless", "SDL_VIDEODRIVER=offscreen"}},
      {"no OpenGL", "SDL_VIDEODRIVER=dummy ", "", {"--headless", "SDL_VIDEODRIVER=offscreen"}},
      {"size 0x0", kOffscreen, "--size 0x0", {"--size 0x0", "WIDTHxHEIGHT"}},
      {"size without a height", kOffscreen, "--size 1280", {"WIDTHxHEIGHT"}},
      {"size in words", kOffscreen, "--size bigxsmall", {"WIDTHxHEIGHT"}},
      {"negative cap", kOffscreen, "--fps-cap -1", {"--fps-cap"}},
      {"cap too high", kOffscreen, "--fps-cap 100000", {"--fps-cap"}},
      {"render scale below a half", kOffscreen, "--render-scale 0.3", {"--render-scale", "0.5"}},
      {"render scale above 1", kOffscreen, "--render-scale 1.5", {"--render-scale"}},
      {"render scale not a number", kOffscreen, "--render-scale nan", {"--render-scale"}},
      {"render scale headless", "", "--headless --render-scale 0.7", {"--render-scale"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome r = run(c.env, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const auto& s : c.says) EXPECT_NE(r.err.find(s), std::string::npos) << r.err;
  }
}

// The lock over level 2 takes the first click and starts nothing; level 1's button starts the
// level; Up holds the gas pedal in the menu and in the level. Each input waits for what the
// game printed, never for a time.
TEST_F(WindowProgram, RealClicksAndKeysThroughAnXServer) {
  if (!have_xvfb()) GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/setup.sh installs them)";
  const Outcome r = run_x11(
      "frames 3\n"
      "get scene\n"
      // Up is pressed after the click on the lock, so it arrives in that frame or a later one; a
      // click that went through to level 2's button would have loaded level 2 three frames on.
      "until PedalButton.pressing == true max 30\n"
      "frames 3\n"
      "expect scene == \"menu\"\n"
      "get PedalButton.pressing\n"
      "until PedalButton.pressing == false max 30\n"
      "get frame\n"
      "until scene != \"menu\" max 30\n"
      "expect scene == \"level1\"\n"
      "frames 3\n"
      "get scene\n"
      "until PedalButton.pressing == true max 30\n"
      "get time\n"
      "until PedalButton.pressing == false max 30\n",
      // The lock over level 2, then level 1's button, in the 1280x720 window.
      "when \"value\":\"menu\"\n"
      "mousemove --window WIN 840 360 click 1\n"
      "keydown Up\n"
      "when \"PedalButton.pressing\",\"value\":true\n"
      "keyup Up\n"
      "when \"get\":\"frame\"\n"
      "mousemove --window WIN 440 360 click 1\n"
      "when \"value\":\"level1\"\n"
      "keydown Up\n"
      "when \"get\":\"time\"\n"
      "keyup Up\n",
      "--assets " + kAssets);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

}  // namespace
