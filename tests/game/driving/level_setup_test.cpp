// The driving scene's creation steps and its every-frame display: level table and sky, sound
// mirror, spoiler, brake light, speed text, landing push, camera aiming and caption.

#include <gtest/gtest.h>

#include <cmath>

#include "game/driving/gameplay.h"
#include "platform/animation/animator.h"
#include "platform/core/asset_library.h"
#include "platform/render/render_components.h"
#include "tests/game/driving/drive_world.h"

namespace {

using sdtest::DriveWorld;

// Expected result for one chosen level: the number of the one level object that is on, and the
// name of the sky.
struct LevelCase {
  int level;
  int shown;        // 0: no level object
  const char* sky;  // with no level chosen: the race's sky in racing mode, else the scene's own
};

class LevelTable : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelTable, ShowsTheLevelObjectAndItsSky) {
  const LevelCase& c = GetParam();
  // Level 0 stands for no level, which is the racing mode's case, so it is run in mode 2 and the
  // others in mode 1.
  DriveWorld w({.car = 1, .level = c.level, .mode = c.level == 0 ? 2 : 1});
  // All thirty objects are checked, so a second level left on beside the chosen one fails too.
  for (int n = 1; n <= 30; ++n) EXPECT_EQ(w.object("level" + std::to_string(n)).active_self(), n == c.shown) << n;
  ASSERT_NE(w->sky(), nullptr);
  EXPECT_EQ(w->sky()->name, c.sky);
  EXPECT_EQ(w.play().txt->text, "Level " + std::to_string(c.level));
}

// Level 31 is past the end of the table: no object is shown and the sky stays the scene's own, yet
// the caption still reads "Level 31".
INSTANTIATE_TEST_SUITE_P(Gameplay, LevelTable,
                         ::testing::Values(LevelCase{15, 15, "sky_night"}, LevelCase{5, 5, "sky_night"},
                                           LevelCase{30, 30, "sky_night"}, LevelCase{1, 1, "sky_morning"},
                                           LevelCase{7, 7, "sky_noon"}, LevelCase{13, 13, "sky_dusk"},
                                           LevelCase{24, 24, "sky_storm"}, LevelCase{0, 0, "sky_race"},
                                           LevelCase{31, 0, "sky_day"}),
                         [](const auto& p) { return "level" + std::to_string(p.param.level); });

TEST(GameplayStart, ResetsTheRunsCoinsAndLatches) {
  DriveWorld w({}, [](sd::World&) { game::gameplay::coin_coint = 140; });  // left from an unfinished run
  EXPECT_EQ(game::gameplay::coin_coint, 0);
  EXPECT_EQ(w.play().s_up, 1);  // the spoiler went "down" at rest on the first frame
  EXPECT_EQ(w.play().s_down, 0);
}

struct SoundCase {
  int forsound;
  float volume;
  bool snd;
};

// The world is built by hand here because the volume and snd need known values before the scene
// loads. snd is the reverse of the sound: true for setting 0, false for 1. Setting 7 matches
// neither, so the volume of 0.25 survives.
TEST(GameplayStart, MirrorsTheSoundSetting) {
  for (const SoundCase c : {SoundCase{0, 0, true}, SoundCase{1, 1, false}, SoundCase{7, 0.25f, true}}) {
    SCOPED_TRACE(c.forsound);
    sdtest::TestWorld w(SD_ASSETS_DIR);
    game::mainmanu::forcar = 1;
    game::mainmanu::levelno = 1;
    game::mainmanu::formod = 1;
    game::mainmanu::forsound = c.forsound;
    game::gameplay::snd = true;  // another value leaves both as they were
    w->set_listener_volume(0.25f);
    ASSERT_TRUE(w->load_scene_now("gameplay"));
    w.step();
    EXPECT_FLOAT_EQ(w->listener_volume(), c.volume);
    EXPECT_EQ(game::gameplay::snd, c.snd);
  }
}

TEST(GameplayStart, OnlyTheChosenCarsControllerRuns) {
  DriveWorld w({.car = 3});
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(w.shown("car" + std::to_string(n) + "/car"), n == 3) << n;
  EXPECT_EQ(w.play().speeed, 0);
  EXPECT_EQ(w.play().spd_txt->text, "0km");
}

// Every-frame steps with the speed held where the test puts it: update() runs without a
// physics step in between.
class Hud : public ::testing::Test {
 protected:
  void at(float kmh) {
    w.controller().speed_kmh = kmh;
    w.play().update();
  }
  sd::Animator& spoiler() { return *w.play().spoiler_ani; }
  // The test framework makes a new fixture for each test, so the spoiler's latches start afresh
  // every time.
  DriveWorld w;
};

TEST_F(Hud, SpoilerFiresOnceEachWayAndNeverAtExactly100) {
  // The first frame at rest already fired "down".
  EXPECT_TRUE(spoiler().get_bool("down"));
  EXPECT_FALSE(spoiler().get_bool("up"));
  EXPECT_EQ(w.play().s_up, 1);
  EXPECT_EQ(w.play().s_down, 0);

  struct Step {
    float kmh;
    int s_up, s_down;
  };
  // The two latches swap only when the speed passes 100: 101 turns 1, 0 into 0, 1, and 140 changes
  // nothing more. At exactly 100 they keep their values, whichever side the speed came from, and
  // 99 swaps them back.
  const Step steps[] = {{99, 1, 0}, {100, 1, 0}, {100, 1, 0}, {101, 0, 1}, {140, 0, 1},
                        {100, 0, 1}, {99, 1, 0}, {50, 1, 0}, {101, 0, 1}};
  for (const Step& s : steps) {
    at(s.kmh);
    EXPECT_EQ(w.play().s_up, s.s_up) << s.kmh;
    EXPECT_EQ(w.play().s_down, s.s_down) << s.kmh;
  }
  // With both flags left true, the animator's flags do not tell which way the spoiler moved last;
  // the latches do.
  EXPECT_TRUE(spoiler().get_bool("up"));
  EXPECT_TRUE(spoiler().get_bool("down"));  // never set back to false
}

TEST_F(Hud, SpeedTextRoundsHalvesToEven) {
  struct Case {
    float kmh;
    const char* text;
  };
  // Rounding halves away from zero would give 87 for 86.5 and -13 for -12.5; to the even neighbour
  // they give 86 and -12.
  for (const Case c : {Case{86.5f, "86km"}, Case{87.5f, "88km"}, Case{87.4f, "87km"}, Case{0.5f, "0km"},
                       Case{-12.5f, "-12km"}, Case{190, "190km"}}) {
    at(c.kmh);
    EXPECT_EQ(w.play().spd_txt->text, c.text) << c.kmh;
    // std::stoi stops at the "k", so the number shown is compared with the one stored, sign
    // included.
    EXPECT_EQ(w.play().speeed, std::stoi(c.text));
  }
}

TEST_F(Hud, BrakeLightFollowsTheBrakePedal) {
  sd::GameObject& light = w.object("car1/car/brake_light");
  EXPECT_FALSE(light.active_self());
  w.pedal("brake").pressing = true;
  w.step();
  EXPECT_TRUE(light.active_self());
  w.pedal("brake").pressing = false;
  w.step();
  EXPECT_FALSE(light.active_self());
}

TEST(Caption, NamesTheLevelEveryFrame) {
  DriveWorld w({.level = 7});
  EXPECT_EQ(w.play().txt->text, "Level 7");
  game::mainmanu::levelno = 8;  // Next has raised it; the caption follows at once
  w.step();
  EXPECT_EQ(w.play().txt->text, "Level 8");
}

// Touchdown pushes the car 1 m/s down, once per landing.
TEST(LandingPush, OncePerLanding) {
  DriveWorld w;
  auto& g = w.play();
  int pushes = 0, prev = g.g_count;
  auto count = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      w.step();
      // A landing is seen as g_count going from 0 to 1 between two frames. The push itself is
      // measured in the next test.
      if (prev == 0 && g.g_count == 1) ++pushes;
      prev = g.g_count;
    }
  };
  count(180);
  EXPECT_EQ(pushes, 1) << "the first grounded frame after the start, and no more while it stands";
  for (int drop = 0; drop < 2; ++drop) {
    w.place({0, 1.4f, 20});  // the wheels hang clear of the road
    w.step();
    EXPECT_EQ(g.g_count, 0) << "all four wheels in the air";
    // The step above ran outside count, which therefore missed the change to 0. Without this line
    // the landing that follows would not be counted.
    prev = 0;
    count(180);
  }
  // One from the start and one from each of the two drops.
  EXPECT_EQ(pushes, 3);
}

TEST(LandingPush, IsAVelocityChangeOfOneMetrePerSecondDown) {
  DriveWorld w;
  w.settle();
  auto& g = w.play();
  const sd::Vec3 rest = w.rb().velocity();
  g.update();
  // Exact equality works because update runs without a physics step, so nothing else can change
  // the velocity.
  EXPECT_EQ(w.rb().velocity(), rest) << "already pushed for this landing";
  // Pretends that the car was in the air while its wheels stay on the road, so the next update
  // takes it for a landing.
  g.g_count = 0;
  g.update();
  const sd::Vec3 after = w.rb().velocity();
  EXPECT_NEAR(after.y - rest.y, -1, 1e-5f);
  EXPECT_NEAR(after.x, rest.x, 1e-6f);
  EXPECT_NEAR(after.z, rest.z, 1e-6f);
  EXPECT_EQ(g.g_count, 1);
}

// The cosine of the angle between the camera's view and the line to the target: 1 is dead on, and
// the 0.9999 asked for below allows about 0.8 degrees. The two positions must differ, or there is
// no direction to compare.
float facing(sd::Transform& cam, sd::Transform& target) {
  return sd::dot(cam.forward(), (target.position() - cam.position()).normalized());
}

TEST(CameraAiming, FollowsTheChosenCarAndItsPoliceCar) {
  DriveWorld w({.car = 3});
  w.place({2, 0.6f, 40});
  // Both targets are moved before the step, so aim left over from the scene's start would not
  // pass.
  w.object("police/policecar3").transform().set_position({-20, 0, 5});
  w.step();
  EXPECT_GT(facing(w.object("lst_cam").transform(), w.pose()), 0.9999f);
  EXPECT_GT(facing(w.object("police_cam").transform(), w.object("police/policecar3").transform()), 0.9999f);
}

TEST(CameraAiming, NothingIsAimedWithoutACar) {
  DriveWorld w({.car = 3});
  // Cleared only after the scene was built for car 3, so the cars and cameras exist and the car's
  // move below would turn a camera that still followed it.
  game::mainmanu::forcar = 0;
  const sd::Quat lst = w.object("lst_cam").transform().rotation();
  const sd::Quat police = w.object("police_cam").transform().rotation();
  w.place({2, 0.6f, 40});
  w.step(3);
  EXPECT_EQ(w.object("lst_cam").transform().rotation(), lst);
  EXPECT_EQ(w.object("police_cam").transform().rotation(), police);
}

}  // namespace
