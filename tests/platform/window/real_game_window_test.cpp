// The real game in the window, as a player sees and hears it: screenshots of the menu, a level
// start and a pause under the offscreen video driver; real mouse clicks and keys through Xvfb;
// the coin chime through the disk audio driver.

#include "app/menu_to_level_script.h"
#include "tests/platform/window/window_run.h"

namespace {

using namespace window_run;

// The driving view once the car is placed; the intro is skipped, as the player's skip button
// does, so that every screenshot shows the chase view and the HUD.
const std::string kMenuToLevel1 = app::menu_to_level_script(1) + "call start.skip\n";

// For the runs through an X server: from the launch to the level panel, which the game
// announces by printing whether it is shown.
const std::string kToTheLevelPanel =
    "pref set RemoveAds 1\n"
    "frames 2\n"
    "call mainmanu.maintocar\n"
    "call mainmanu.cartomode\n"
    "call mainmanu.modetolevel\n"
    "frames 5\n"
    "get mainmanu.level_panel.visible\n";

class RealGameWindow : public WindowRun {};

TEST_F(RealGameWindow, MenuLevelStartPauseAndTheNextLevelLookAsTheyShould) {
  const Outcome r = run(kOffscreen, "",
                        "pref set RemoveAds 1\n"
                        "pref set levels 2\n"
                        "frames 3\n"
                        "screenshot menu.png\n"
                        "call mainmanu.maintocar\n"
                        "screenshot car.png\n"
                        "call mainmanu.cartomode\n"
                        "screenshot mode.png\n"
                        "call mainmanu.modetolevel\n"
                        "screenshot levels.png\n"
                        "call mainmanu.level1\n"
                        "frames 2\n"
                        "screenshot loading.png\n"
                        "until scene == \"gameplay\" max 10\n"
                        "call start.skip\n"
                        "frames 3\n"
                        "set gameplay.spd_txt.text \"188km\"\n"
                        "screenshot level1.png\n"
                        "set gameplay.spd_txt.text \"\"\n"
                        "screenshot level1_no_speed.png\n"
                        "call gameplay.pause\n"
                        "screenshot pause.png\n"
                        "call gameplay.home\n"
                        "until scene == \"mainmanu\" max 5\n"
                        "frames 2\n"
                        "screenshot back.png\n"
                        "call mainmanu.maintocar\n"
                        "call mainmanu.cartomode\n"
                        "call mainmanu.modetolevel\n"
                        "call mainmanu.level2\n"
                        "until scene == \"gameplay\" max 10\n"
                        "call start.skip\n"
                        "frames 3\n"
                        "screenshot level2.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("layout:"), std::string::npos) << "nothing on any screenshot is drawn over anything: " << r.err;
  const char* names[] = {"menu.png", "car.png", "mode.png", "levels.png", "loading.png", "level1.png", "pause.png", "back.png", "level2.png"};
  std::vector<sd::RgbaImage> shot;
  for (const char* n : names) {
    shot.push_back(png(n));
    SCOPED_TRACE(n);
    ASSERT_EQ(shot.back().width, 1280);
    ASSERT_EQ(shot.back().height, 720);
    EXPECT_GT(variety(shot.back()), 40u) << "nothing is blank";
  }
  // Each step of the walk shows another panel.
  for (std::size_t i = 1; i < std::size(names); ++i)
    EXPECT_GT(changed(shot[i - 1], shot[i]), 0.04) << names[i - 1] << " to " << names[i];
  const auto &menu = shot[0], &loading = shot[4], &level1 = shot[5], &pause = shot[6], &back = shot[7], &level2 = shot[8];
  EXPECT_LT(changed(menu, back), 0.02) << "home leads back to the same menu";
  EXPECT_GT(changed(loading, level1), 0.3) << "the level replaced the loading screen";

  // The speed on the HUD: blanking it takes away a patch of near-white text.
  const auto no_speed = png("level1_no_speed.png");
  int text_pixels = 0, bright = 0;
  for (int y = 0; y < level1.height; ++y)
    for (int x = 0; x < level1.width; ++x) {
      const auto *a = pixel(level1, x, y), *b = pixel(no_speed, x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 60) continue;
      ++text_pixels;
      bright += a[0] > 200 && a[1] > 200 && a[2] > 200;
    }
  EXPECT_GT(text_pixels, 150) << "the speed text is drawn";
  EXPECT_LT(text_pixels, 1280 * 720 / 20) << "and only the text changed";
  EXPECT_GT(bright, text_pixels / 3) << "in white";

  // The pause panel darkens the middle of the view.
  const Rgb before = mean(level1, 400, 200, 880, 520), after = mean(pause, 400, 200, 880, 520);
  EXPECT_LT(after.r + after.g + after.b, (before.r + before.g + before.b) * 0.6);
  EXPECT_GT(count_near(pause, 440, 200, 840, 280, {255, 224, 130}), 300) << "the pause title";

  // Level 2 has another sky than level 1 (open sky above the start gate).
  const Rgb sky1 = mean(level1, 400, 5, 880, 55), sky2 = mean(level2, 400, 5, 880, 55);
  EXPECT_GT(distance(sky1, sky2), 40) << "sky 1 " << sky1.r << "," << sky1.g << "," << sky1.b << "; sky 2 " << sky2.r << ","
                                      << sky2.g << "," << sky2.b;
}

TEST_F(RealGameWindow, TheMenuBannerAndTheLoadingInterstitialAreDrawnAsPlaceholders) {
  const Outcome r = run(kOffscreen, "",
                        "wait 1.3\n"
                        "expect ads.adaptivebannerView.shown == true\n"
                        "screenshot banner.png\n"
                        "call mainmanu.maintocar\n"
                        "call mainmanu.cartomode\n"
                        "call mainmanu.modetolevel\n"
                        "wait 1.2\n"
                        "call mainmanu.level1\n"
                        "expect ads.interstitial.shows == 1\n"
                        "frames 2\n"
                        "screenshot interstitial.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto banner = png("banner.png"), full = png("interstitial.png");
  // The banner's yellow frame and label across the top of the menu.
  EXPECT_GT(count_near(banner, 0, 0, 1280, 100, {255, 204, 0}, 50), 1500);
  // The interstitial covers the screen with a dark sheet and its label.
  const Rgb m = mean(full, 0, 0, 1280, 720);
  EXPECT_LT(m.r + m.g + m.b, 120);
  EXPECT_GT(count_near(full, 0, 250, 1280, 450, {255, 217, 77}, 50), 1000);
}

TEST_F(RealGameWindow, TheDiskAudioDriverHearsTheCoinChimeAndSilenceAtVolumeZero) {
  const fs::path raw = dir / "sound.raw";
  const Outcome r = run("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string() + " ", "",
                        "pref set RemoveAds 1\n" + kMenuToLevel1 +
                            "wait 1\n"
                            "set gameplay.car1.position tag:coin.position\n"
                            "wait 1\n"
                            "expect gameplay.coin_coint == 20\n"
                            "set volume 0\n"
                            "set gameplay.car1.position tag:coin.position\n"
                            "wait 1\n"
                            "expect gameplay.coin_coint == 40\n"
                            "wait 0.5\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<float> s = samples(raw);
  ASSERT_GT(s.size(), kAudioRate * 3) << "the device took the whole run";
  // On a busy machine a late frame leaves the queue empty and the device writes silence until
  // the next one: what the game played is the file without those gaps.
  const std::vector<float> heard = without_gaps(s);
  // The chime's second note is 1319 Hz; count the 50 ms windows in which it rings.
  const auto window = static_cast<std::size_t>(kAudioRate * 0.05);
  std::size_t first = heard.size(), last = 0, ringing = 0;
  for (std::size_t i = 0; i + window <= heard.size(); i += window)
    if (tone_amplitude(heard, i, window, 1318.5) > 0.3) {
      first = std::min(first, i);
      last = i;
      ++ringing;
    }
  ASSERT_LT(first, heard.size()) << "the coin chime was heard";
  EXPECT_GE(ringing, 3u);
  EXPECT_LT(static_cast<double>(last - first) / kAudioRate, 0.5) << "one chime only: the coin taken at volume 0 is silent";
  // Nothing at all after the chime once the volume is 0: the last second is silent.
  float loudest_tail = 0;
  for (std::size_t i = s.size() - static_cast<std::size_t>(kAudioRate); i < s.size(); ++i) loudest_tail = std::max(loudest_tail, std::fabs(s[i]));
  EXPECT_LT(loudest_tail, 1e-4f);
}

// Real clicks and keys through an X server: the lock over level 2 takes its click and starts
// nothing, level 1's button starts the loading screen; during the intro flight the Up key and
// the mouse where the gas pedal is drawn drive nothing, a click on Skip hands over and the Up
// key, still held, then drives; in the level the mouse holds the brake pedal, the arrow key
// steers, Esc pauses.
TEST_F(RealGameWindow, RealClicksAndKeysThroughAnXServer) {
  if (!have_xvfb()) GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/setup.sh installs them)";
  const std::string script =
      kToTheLevelPanel +
      "wait 1.5\n"
      "expect mainmanu.levelno == 0\n"
      "expect mainmanu.loading_panel.visible == false\n"
      "expect mainmanu.level_panel.visible == true\n"
      "get mainmanu.levelno\n"
      "until mainmanu.loading_panel.visible == true max 20\n"
      "expect mainmanu.levelno == 1\n"
      "until scene == \"gameplay\" max 20\n"
      "frames 5\n"
      "get start.mov\n"
      "wait 1.5\n"
      "expect start.mov == true\n"
      "expect gameplay.speeed == 0\n"
      "get gameplay.speeed\n"
      "until start.mov == false max 20\n"
      "until gameplay.speeed > 5 max 20\n"
      "get gameplay.rc_camera.visible\n"
      "frames 5\n"
      "get scene\n"
      "until gameplay.brk.pressing == true max 20\n"
      "get gameplay.brk.pressing\n"
      "until gameplay.brk.pressing == false max 20\n"
      "get gameplay.spd_txt.visible\n"
      "until gameplay.lft.pressing == true max 20\n"
      "get gameplay.lft.pressing\n"
      "until gameplay.lft.pressing == false max 20\n"
      "get time_scale\n"
      "until gameplay.pause_panel.visible == true max 20\n"
      "expect time_scale == 0\n";
  // Places in the 1280x720 window: the lock over level 2, level 1's button, the gas pedal, Skip,
  // the brake pedal.
  const std::string steps =
      "when \"mainmanu.level_panel.visible\"\n"
      "mousemove --window WIN 414 210 click 1\n"
      "when \"mainmanu.levelno\"\n"
      "mousemove --window WIN 264 210 click 1\n"
      "when \"start.mov\"\n"
      "keydown Up\n"
      "mousemove --window WIN 1130 560 mousedown 1\n"
      "when \"gameplay.speeed\"\n"
      "mouseup 1\n"
      "mousemove --window WIN 640 650 click 1\n"
      "when \"gameplay.rc_camera.visible\"\n"
      "keyup Up\n"
      "when \"get\":\"scene\"\n"
      "mousemove --window WIN 990 585 mousedown 1\n"
      "when \"gameplay.brk.pressing\"\n"
      "mouseup 1\n"
      "when \"gameplay.spd_txt.visible\"\n"
      "keydown Left\n"
      "when \"gameplay.lft.pressing\"\n"
      "keyup Left\n"
      "when \"time_scale\"\n"
      "key Escape\n";
  const Outcome r = run_x11(script, steps);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// The keys a desktop player expects, pressed through an X server: Esc walks back through every
// menu panel (level and racing to mode, mode to car, car to main, and closes the exit question),
// Enter presses each panel's main button down to the first level, F11 makes the window full
// screen and back. Each key waits for what the game printed.
TEST_F(RealGameWindow, EscBackEnterOnwardAndF11ThroughAnXServer) {
  if (!have_xvfb()) GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/setup.sh installs them)";
  const std::string script =
      kToTheLevelPanel +
      "until mainmanu.mode_panel.visible == true max 20\n"
      "expect mainmanu.level_panel.visible == false\n"
      "get mainmanu.mode_panel.visible\n"
      "until mainmanu.car_panel.visible == true max 20\n"
      "expect mainmanu.mode_panel.visible == false\n"
      "get mainmanu.car_panel.visible\n"
      "until mainmanu.main_panel.visible == true max 20\n"
      "expect mainmanu.car_panel.visible == false\n"
      "call mainmanu.maintocar\n"
      "call mainmanu.cartomode\n"
      "call mainmanu.modetorace\n"
      "frames 2\n"
      "get mainmanu.racing_mode.visible\n"
      "until mainmanu.mode_panel.visible == true max 20\n"
      "expect mainmanu.racing_mode.visible == false\n"
      "call mainmanu.modetocar\n"
      "call mainmanu.cartomain\n"
      "call mainmanu.maintoexit\n"
      "frames 2\n"
      "expect volume == 0\n"
      "get mainmanu.exit_panel.visible\n"
      "until mainmanu.main_panel.visible == true max 20\n"
      "expect mainmanu.exit_panel.visible == false\n"
      "expect volume == 1\n"
      "get mainmanu.main_panel.active\n"
      "until mainmanu.car_panel.visible == true max 20\n"
      "get mainmanu.car_panel.active\n"
      "until mainmanu.mode_panel.visible == true max 20\n"
      "get mainmanu.mode_panel.active\n"
      "until mainmanu.level_panel.visible == true max 20\n"
      "get mainmanu.level_panel.active\n"
      "until mainmanu.levelno == 1 max 20\n"
      "until scene == \"gameplay\" max 20\n"
      "frames 3\n"
      "screenshot windowed.png\n"
      "get frame\n"
      "wait 2\n"
      "screenshot full.png\n"
      "get time\n"
      "wait 2\n"
      "screenshot back.png\n";
  std::string steps;
  for (const char* panel : {"level_panel.visible", "mode_panel.visible", "car_panel.visible", "racing_mode.visible", "exit_panel.visible"})
    steps += std::string("when \"mainmanu.") + panel + "\"\nkey --window WIN Escape\n";
  for (const char* panel : {"main_panel.active", "car_panel.active", "mode_panel.active", "level_panel.active"})
    steps += std::string("when \"mainmanu.") + panel + "\"\nkey --window WIN Return\n";
  steps += "when \"get\":\"frame\"\nkey --window WIN F11\nwhen \"get\":\"time\"\nkey --window WIN F11\n";
  const Outcome r = run_x11(script, steps);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto windowed = png("windowed.png"), full = png("full.png"), back = png("back.png");
  EXPECT_EQ(windowed.width, 1280);
  EXPECT_EQ(windowed.height, 720);
  EXPECT_EQ(full.height, 800) << "the X screen is 1280x800";
  EXPECT_EQ(back.height, 720) << "F11 again gives the window back its size";
}

// A pedal held down looks pressed: the gas pedal and the left arrow darken while held, and come
// back when let go; the brake, not held, stays as it was.
TEST_F(RealGameWindow, HeldPedalsLookPressed) {
  const Outcome r = run(kOffscreen, "",
                        "pref set RemoveAds 1\n" + kMenuToLevel1 +
                            "frames 3\nscreenshot off.png\npedal gas on\npedal left on\nframes 1\nscreenshot on.png\n"
                            "pedal gas off\npedal left off\nframes 1\nscreenshot again.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto off = png("off.png"), on = png("on.png"), again = png("again.png");
  struct Patch {
    const char* what;
    int x0, y0, x1, y1;
    bool held;
  };
  // Inside each control, clear of its label.
  const Patch patches[] = {{"gas", 1080, 500, 1180, 530, true}, {"left", 100, 540, 190, 565, true}, {"brake", 940, 540, 1040, 565, false}};
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.what);
    const Rgb a = mean(off, p.x0, p.y0, p.x1, p.y1), b = mean(on, p.x0, p.y0, p.x1, p.y1), c = mean(again, p.x0, p.y0, p.x1, p.y1);
    if (p.held)
      EXPECT_LT(b.r + b.g + b.b, (a.r + a.g + a.b) * 0.85) << "darker while held";
    else
      EXPECT_LT(distance(a, b), 6);
    EXPECT_LT(distance(a, c), 6) << "as before once let go";
  }
}

// The end of a run as the player sees it, under the offscreen driver: the FINISH banner at the
// line, the complete panel with the coins and the time, and Level failed with its reason; each
// changes the picture and nothing on any of them is drawn over anything.
TEST_F(RealGameWindow, FinishBannerCompletePanelAndTheFailureReasonLookAsTheyShould) {
  const Outcome r = run(kOffscreen, "--fps-cap 0",
                        "pref set RemoveAds 1\n" + kMenuToLevel1 +
                            "frames 3\nscreenshot driving.png\npedal gas on\n"
                            "until gameplay.brk.pressing == true max 60\nframes 2\nscreenshot finish.png\n"
                            "until gameplay.cmplt_panel.visible == true max 10\nscreenshot complete.png\n"
                            "call gameplay.restart\nuntil gameplay.cmplt_panel.visible == false max 5\ncall start.skip\nframes 3\n"
                            "set gameplay.car1.position tag:fail.position\nuntil gameplay.fail_panel.visible == true max 5\n"
                            "screenshot failed.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("layout:"), std::string::npos) << r.err;
  const auto driving = png("driving.png"), finish = png("finish.png"), complete = png("complete.png"), failed = png("failed.png");
  // The banner: a yellow band above the middle with dark letters.
  EXPECT_GT(count_near(finish, 380, 170, 900, 250, {255, 210, 63}, 40), 20000) << "the FINISH banner";
  EXPECT_LT(count_near(driving, 380, 170, 900, 250, {255, 210, 63}, 40), 2000);
  EXPECT_GT(changed(finish, complete), 0.1);
  // The complete panel's lines under its buttons: coins in yellow, the time in white.
  EXPECT_GT(count_near(complete, 440, 480, 840, 506, {255, 210, 63}, 50), 150) << "coins banked";
  EXPECT_GT(count_near(complete, 440, 508, 840, 534, {255, 255, 255}, 50), 150) << "the time";
  // Level failed, and why in red under the title.
  EXPECT_GT(count_near(failed, 380, 278, 900, 314, {255, 138, 128}, 50), 150) << "the reason";
}

}  // namespace
