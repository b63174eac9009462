// The real game started the way a new user starts it, in the environment a shell gives it:
// no display, no sound device, no SDL variables. What it says on standard error, and whether
// it ends or plays on. A run is cut off after half a minute, so a game that plays on where
// nobody can see it fails here instead of hanging.

#include "tests/platform/window/window_run.h"

namespace {

using namespace window_run;

// The environment follows, as env(1) takes it.
const std::string kCutOff = "timeout 30 env ";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class StartupEnvironment : public WindowRun {
 protected:
  // Every sound library pointed at a server or card that is not there: no sound device, on
  // this machine or any other.
  std::string no_sound() const {
    return "-u SDL_AUDIODRIVER ALSA_CARD=no-such-card PULSE_SERVER=unix:" + (dir / "no-pulse").string() +
           " PIPEWIRE_REMOTE=" + (dir / "no-pipewire").string() + " ";
  }
};

TEST_F(StartupEnvironment, WithNoDisplayTheGameSaysSoInOneLineAndExits2) {
  struct Case {
    const char* what;
    std::string env;
    std::string names;  // what the line says about the display
  };
  const std::string none = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
  const Case cases[] = {
      {"nothing set", none, "DISPLAY"},
      {"an X display nobody answers", none + "DISPLAY=:4093 ", "DISPLAY=:4093"},
      {"a Wayland display nobody answers", none + "WAYLAND_DISPLAY=no-compositor XDG_RUNTIME_DIR=" + dir.string() + " ",
       "WAYLAND_DISPLAY=no-compositor"},
      {"both", none + "DISPLAY=:4093 WAYLAND_DISPLAY=no-compositor XDG_RUNTIME_DIR=" + dir.string() + " ", "DISPLAY=:4093"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome r = run(kCutOff + c.env, "");
    EXPECT_EQ(r.status, 2) << "124: the game played on with no window to be seen\n" << r.err;
    ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
    for (const char* says : {"no display", "--headless", "SDL_VIDEODRIVER=offscreen"}) EXPECT_TRUE(has(r.err, says)) << r.err;
    EXPECT_TRUE(has(r.err, c.names)) << r.err;
  }
}

TEST_F(StartupEnvironment, NoSoundDeviceIsOneLineAndTheGamePlaysSilent) {
  // The menu writes its debug lines at once and the rewarded ad's a frame later.
  const std::string script = "frames 3\nexpect ads.rewarded.loaded == true\n";
  const std::string env = kCutOff + no_sound() + "SDL_VIDEODRIVER=offscreen STUNTDRIVE_ADS_LOAD_SECONDS=0 ";
  const Outcome r = run(env, "", script);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto said = lines(r.err);
  ASSERT_EQ(said.size(), 1u) << r.err;
  EXPECT_TRUE(has(said[0], "no sound device")) << r.err;
  EXPECT_TRUE(has(said[0], "playing silent")) << r.err;
  EXPECT_FALSE(has(r.err, "ALSA lib")) << r.err;
  EXPECT_FALSE(has(r.err, "XDG_RUNTIME_DIR")) << r.err;
}

TEST_F(StartupEnvironment, TheGamesDebugLinesReachAWindowsStandardErrorOnlyWithVerbose) {
  struct Case {
    const char* what;
    std::string env, args;
    bool chatter;  // whether the game's debug lines are on standard error
  };
  const std::string offscreen = kCutOff + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy STUNTDRIVE_ADS_LOAD_SECONDS=0 ";
  const Case cases[] = {
      {"the window", offscreen, "", false},
      {"the window, --verbose", offscreen, "--verbose", true},
      {"headless", offscreen, "--headless", true},
      {"headless, --verbose", offscreen, "--headless --verbose", true},
  };
  const std::string script = "frames 3\nexpect ads.rewarded.loaded == true\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome r = run(c.env, c.args, script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(has(r.err, "HandleRewardedAdLoaded event received"), c.chatter) << r.err;
    EXPECT_EQ(has(r.err, "No: 0"), c.chatter) << r.err;
  }
}

TEST_F(StartupEnvironment, AProblemReachesAWindowsStandardErrorWithoutVerbose) {
  // A link the menu cannot open is a problem the user can fix, not chatter.
  const Outcome r = run(kCutOff + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy STUNTDRIVE_RATE_URL=ftp://example.com ", "",
                        "frames 1\ncall mainmanu.RateUs\nframes 1\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.err, "ftp://example.com")) << r.err;
  EXPECT_FALSE(has(r.err, "No: 0")) << r.err;
}

}  // namespace
