// The boost controls, the flame, the camera switch and the debug overlay in the real game's
// window: screenshots under the offscreen video driver, and real keys through an X server.

#include <fstream>

#include "app/menu_to_level_script.h"
#include "tests/platform/window/window_run.h"

namespace {

using namespace window_run;

// The start of each script here: it goes from the menu into level 1, skips the start and lets
// three frames pass, so the commands that follow find the level running.
const std::string kLevel1 = "pref set RemoveAds 1\n" + app::menu_to_level_script(1) +
                            "call start.skip\n"
                            "frames 3\n";

// Places on the 1280x720 screen.
struct Box {
  // The left and top edges are inside the box, the right and bottom edges are not, as the loops in
  // flame_pixels show.
  int x0, y0, x1, y1;
};
constexpr Box kBoostButton{800, 530, 910, 640}, kMeter{800, 506, 910, 520}, kCamButton{910, 100, 1010, 164},
    kBehindTheCar{520, 360, 760, 640}, kLeftOfTheRoad{300, 150, 640, 350};

int count(const sd::RgbaImage& img, Box b, Rgb c, double within = 40) { return count_near(img, b.x0, b.y0, b.x1, b.y1, c, within); }

// Orange fire: strong red, some green, hardly any blue.
int flame_pixels(const sd::RgbaImage& img, Box b) {
  int n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const auto* p = pixel(img, x, y);
      // The test is true or false and so adds 1 or 0. The upper limit on green keeps out pale
      // yellow and white, and the limit on blue keeps out greys.
      n += p[0] > 200 && p[1] > 90 && p[1] < 210 && p[2] < 70;
    }
  return n;
}

class BoostWindow : public WindowRun {};

// Takes three pictures in one run, before the boost, during it and from inside, and compares them.
// The boxes are fixed places on the screen, so moving a HUD control means moving its box as well.
TEST_F(BoostWindow, TheBoostButtonMeterFlameAndCameraButtonsAreDrawn) {
  const Outcome r = run(kOffscreen, "",
                        kLevel1 +
                            "screenshot chase.png\n"
                            "call EventTrigger.press\n"
                            "wait 2\n"
                            "expect boost.flam.visible == true\n"
                            "screenshot boosting.png\n"
                            "call EventTrigger.release\n"
                            "call boost.incam\n"
                            "frames 3\n"
                            "screenshot inside.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto chase = png("chase.png"), boosting = png("boosting.png"), inside = png("inside.png");
  // The button's box is 110 by 110, or 12100 pixels, so 8000 is about two thirds of it and leaves
  // room for the label and edges.
  const int button = count(chase, kBoostButton, {215, 126, 20});
  EXPECT_GT(button, 8000) << "the orange boost button";
  const int full = count(chase, kMeter, {255, 179, 0}), drained = count(boosting, kMeter, {255, 179, 0});
  EXPECT_GT(full, 1200) << "a full meter";
  // Two seconds at 0.3 a second take 0.6 of the meter and leave about 0.4, which lies between the
  // bounds of 0.2 and 0.6 of the full count.
  EXPECT_LT(drained, full * 0.6) << "two seconds of boost took most of it";
  EXPECT_GT(drained, full * 0.2);
  // Finding no fire before the press shows that the road and the car are not mistaken for flame.
  EXPECT_EQ(flame_pixels(chase, kBehindTheCar), 0);
  EXPECT_GT(flame_pixels(boosting, kBehindTheCar), 300) << "the flame behind the car";
  const Rgb cam = mean(chase, kCamButton.x0, kCamButton.y0, kCamButton.x1, kCamButton.y1);
  EXPECT_LT(cam.r + cam.g + cam.b, 3 * 110) << "the dark camera button";
  EXPECT_GT(count(chase, kCamButton, {255, 255, 255}, 30), 150) << "with its label";
  EXPECT_GT(changed(chase, inside), 0.3) << "the interior view is another picture";
}

// The same script runs twice and differs in the flag alone, so the green line can be put down to
// the overlay.
TEST_F(BoostWindow, TheProjectionAidIsDrawnOnlyWithTheDebugOverlay) {
  const std::string script = kLevel1 + "screenshot view.png\n";
  const Outcome plain = run(kOffscreen, "", script);
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Both runs write view.png, so the first picture has to be read before the second run replaces
  // it.
  const auto without = png("view.png");
  const Outcome debug = run(kOffscreen, "--debug-draw", script);
  ASSERT_EQ(debug.status, 0) << debug.err;
  const auto with = png("view.png");
  // The aid's plane line is pure green; nothing else in the scene is.
  EXPECT_EQ(count(without, kLeftOfTheRoad, {0, 255, 0}, 60), 0);
  EXPECT_GT(count(with, kLeftOfTheRoad, {0, 255, 0}, 60), 200);
}

// C switches the camera and Shift holds the boost, as real keys through an X server.
TEST_F(BoostWindow, RealKeysSwitchTheCameraAndHoldTheBoost) {
  if (!have_xvfb()) GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/setup.sh installs them)";
  // This script and the list of key steps below take turns. A get names a value, which a "when"
  // step watches for before it sends its key, and the until that follows waits for the key to take
  // effect. The four turns are C, Shift down, Shift up and C, so a change to the order in one list
  // needs the same change in the other.
  std::ofstream(dir / "s.sds") << kLevel1 +
                                      "screenshot chase.png\n"
                                      "get boost.cam_count\n"
                                      "until boost.cam_count == 1 max 20\n"
                                      "frames 3\n"
                                      "screenshot inside.png\n"
                                      "get boost.in_cam.visible\n"
                                      "until boost.count == 1 max 20\n"
                                      "expect boost.flam.visible == true\n"
                                      "get boost.count\n"
                                      "until boost.count == 0 max 20\n"
                                      "expect boost.flam.visible == false\n"
                                      "get boost.flam.visible\n"
                                      "until boost.cam_count == 0 max 20\n"
                                      "expect boost.rc_camera.enabled == true\n";
  // The third pattern spells out the get, because the until line before it also mentions
  // boost.count and the key should not be let go that early.
  std::ofstream(dir / "steps") << "when \"boost.cam_count\"\n"
                                  "key --window WIN c\n"
                                  "when \"boost.in_cam.visible\"\n"
                                  "keydown --window WIN Shift_L\n"
                                  "when \"get\":\"boost.count\"\n"
                                  "keyup --window WIN Shift_L\n"
                                  "when \"boost.flam.visible\"\n"
                                  "key --window WIN c\n";
  const std::string fixtures = std::string(SD_FIXTURES_DIR) + "/window";
  const std::string cmd = "cd '" + dir.string() + "' && " + kNoLibraryLeakReports +
                          "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x800x24' " + fixtures + "/x11_steps.sh " +
                          SD_STUNTDRIVE_BIN + " " + (dir / "data").string() + " " + (dir / "s.sds").string() + " " +
                          (dir / "steps").string() + " " + (dir / "out").string() + " 2>" + (dir / "err").string();
  const int raw = std::system(cmd.c_str());
  // The exit status means something only after a normal exit, so that is tested first. On failure
  // both logs go into the message.
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << slurp(dir / "out") << slurp(dir / "err");
  EXPECT_GT(changed(png("chase.png"), png("inside.png")), 0.3) << "C showed the interior view";
}

}  // namespace
