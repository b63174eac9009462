// FadeWith: a text, an image and a 3D text fade with the object they follow; and the driving
// scene's four start texts fade once the car drives through the start gate.

#include "platform/ui/fade_with.h"

#include <gtest/gtest.h>

#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "game/intro/start.h"
#include "tests/game/driving/drive_world.h"

namespace {

// The three colours start at different alphas, 0.8, 0.5 and fully opaque, so the test can tell
// scaling each one from giving them all the same value.
constexpr const char* kScene = R"({"objects": [
  {"name": "marker"},
  {"name": "hint", "components": [
    {"type": "Text", "text": "go", "color": [1, 1, 1, 0.8]}, {"type": "Image", "color": [0, 0, 0, 0.5]},
    {"type": "TextMesh", "text": "3d", "color": "#ffe082"}, {"type": "FadeWith", "source": "marker", "seconds": 0.5}]}
]})";

TEST(FadeWith, EveryColourOfItsObjectFollowsTheSource) {
  sdtest::TestWorld w;
  w.load_text(kScene);
  w.step();
  auto& text = w.component<sd::Text>("hint");
  auto& image = w.component<sd::Image>("hint");
  auto& mesh = w.component<sd::TextMesh>("hint");
  struct Case {
    const char* what;
    bool marker;
    float seconds;
    float share;  // of each alpha as made
  };
  // The rows run in order on one world, each going on from the last. With a fade of 0.5 seconds,
  // 0.25 seconds after the marker is hidden the share is 0.5, so the text's alpha falls from 0.8
  // to 0.4.
  const Case cases[] = {
      {"while the marker is shown", true, 1.0f, 1},
      {"halfway through the fade", false, 0.25f, 0.5f},
      {"faded out", false, 0.5f, 0},
      {"still out", false, 1.0f, 0},
      {"halfway back in", true, 0.25f, 0.5f},
      {"back in", true, 0.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.object("marker").set_active(c.marker);
    // A step of 0.01 seconds moves the share by 0.01 / 0.5 = 0.02, which is the tolerance below.
    w.run_for(c.seconds, 1.0f / 100);
    EXPECT_NEAR(text.color.a, 0.8f * c.share, 0.02f);
    EXPECT_NEAR(image.color.a, 0.5f * c.share, 0.02f);
    EXPECT_NEAR(mesh.color.a, c.share, 0.02f);
    EXPECT_FLOAT_EQ(text.color.r, 1) << "only the alpha changes";
    EXPECT_TRUE(w.object("hint").active_self()) << "the object stays shown";
  }
}

TEST(FadeWith, TheStartTextsFadeOnceTheCarIsThroughTheStartGate) {
  sdtest::DriveWorld w;
  const char* faders[] = {"ui/gate_hint", "ui/pedal_hint", "mode1/drive_ui/hint", "car1/rc_camera/caption"};
  w.component<game::start>("mode1/start_cam").skip();  // the intro flight, cut short: the driving hint shows
  w.settle();
  // All four must start fully shown, or the zeros checked later would prove nothing.
  for (const char* f : faders) EXPECT_FLOAT_EQ(w.component<sd::FadeWith>(f).shown(), 1) << f;
  w.pedal("gas").pressing = true;
  ASSERT_TRUE(w.run_until([&] { return !w.object("ui/w1").active_self(); }, 10));
  // Gives the fades time to finish after ui/w1 goes inactive.
  w.run_for(0.6f);
  for (const char* f : faders) {
    SCOPED_TRACE(f);
    // The fade's share reaches 0 while the object itself stays visible, so the two are checked
    // separately.
    EXPECT_FLOAT_EQ(w.component<sd::FadeWith>(f).shown(), 0);
    EXPECT_TRUE(w.shown(f)) << "faded, not hidden";
  }
  EXPECT_NEAR(w.component<sd::Text>("ui/gate_hint").color.a, 0, 1e-6);
  EXPECT_NEAR(w.component<sd::TextMesh>("car1/rc_camera/caption").color.a, 0, 1e-6);
}

}  // namespace
