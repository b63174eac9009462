// The spinner: a fixed angle a frame about the first own axis whose flag is set.

#include <gtest/gtest.h>

#include <string>

#include "game/actors/rotate.h"
#include "tests/support/test_world.h"

namespace {

// The fields text follows the type inside the same JSON object, so it has to begin with a comma
// unless it is empty.
std::string spinner_scene(const std::string& fields) {
  // Tilted, so that spinning about the object's own axes differs from the world's.
  return R"({"objects": [{"name": "prop", "rotation": [30, 45, 0], "components": [{"type": "rotate")" + fields +
         "}]}]}";
}

// Compares the angle between the two rotations instead of their components, so rounding gathered
// over several frames does not count as a difference.
void expect_same_rotation(sd::Quat got, sd::Quat want) {
  EXPECT_LT(sd::math::angle_between(got, want), 0.01f) << got.x << ' ' << got.y << ' ' << got.z << ' ' << got.w;
}

// The flags rank X, then Y, then Z. Only one axis turns in a frame, so setting several never adds
// their spins together.
TEST(Spinner, TheFirstSetAxisWins) {
  struct Case {
    const char* flags;
    sd::Vec3 axis;  // own axis; zero for no spin
  } const cases[] = {
      {R"(, "rotateX": true)", sd::Vec3::right()},
      {R"(, "rotateY": true)", sd::Vec3::up()},
      {R"(, "rotateZ": true)", sd::Vec3::forward()},
      {R"(, "rotateX": true, "rotateZ": true)", sd::Vec3::right()},
      {R"(, "rotateY": true, "rotateZ": true)", sd::Vec3::up()},
      {R"(, "rotateX": true, "rotateY": true, "rotateZ": true)", sd::Vec3::right()},
      {"", sd::Vec3::zero()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    sdtest::TestWorld w;
    w.load_text(spinner_scene(std::string(R"(, "rotateSpeed": 5)") + c.flags));
    const sd::Quat before = w.object("prop").transform().rotation();
    w.step(3);
    // Three frames of 5 degrees make 15. The turn is multiplied on the right, which makes it a
    // turn about the object's own axes; on the left it would be about the world's. A zero axis
    // describes no rotation, so that case expects the start unchanged.
    const sd::Quat want = c.axis == sd::Vec3::zero() ? before : before * sd::Quat::angle_axis(15, c.axis);
    expect_same_rotation(w.object("prop").transform().rotation(), want);
  }
}

TEST(Spinner, TurnsTheSameAngleEveryFrameWhateverTheFrameTime) {
  sdtest::TestWorld w;
  w.load_text(spinner_scene(R"(, "rotateY": true)"));  // default 2 degrees a frame
  const sd::Quat before = w.object("prop").transform().rotation();
  w.step(1, 1.0f / 60);
  w.step(1, 0.25f);
  // Even with game time stopped the third frame turns the prop, so the total is 3 x 2 = 6 degrees.
  w->set_time_scale(0);
  w.step(1, 1.0f / 30);
  expect_same_rotation(w.object("prop").transform().rotation(), before * sd::Quat::angle_axis(6, sd::Vec3::up()));
}

TEST(Spinner, StandsStillWhileDisabledAndGoesOnFromWhereItIs) {
  sdtest::TestWorld w;
  w.load_text(spinner_scene(R"(, "enabled": false, "rotateSpeed": 10, "rotateZ": true)"));
  auto& prop = w.object("prop").transform();
  const sd::Quat saved = prop.rotation();
  w.step(5);
  EXPECT_EQ(prop.rotation(), saved);

  w.component<game::rotate>("prop").set_enabled(true);
  w.step(2);
  w.component<game::rotate>("prop").set_enabled(false);
  const sd::Quat stopped = prop.rotation();
  w.step(4);
  EXPECT_EQ(prop.rotation(), stopped);
  w.component<game::rotate>("prop").set_enabled(true);
  w.step();
  // Only the 2 + 1 enabled frames count, 3 x 10 = 30 degrees; the 5 + 4 disabled ones are not made
  // up for later.
  expect_same_rotation(prop.rotation(), saved * sd::Quat::angle_axis(30, sd::Vec3::forward()));
}

}  // namespace
