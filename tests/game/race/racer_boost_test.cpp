// Boost zones: only the class's own tag shows and hides the boost effect.

#include <gtest/gtest.h>

#include <string>

#include "game/race/waypoint_racer.h"
#include "platform/physics/collider.h"
#include "tests/game/race/racer_scene.h"
#include "tests/support/test_world.h"

namespace {

// The handlers are called directly, so the outcome depends on the zone's tag alone and not on
// where the car is. The effect does not count zones: after entering own1 and own2, leaving own1
// hides it although own2 was never left.
TEST(RacerBoost, OwnZonesShowAndHideTheEffectOthersAreIgnored) {
  enum Kind { Enter, Exit };
  struct Step {
    Kind kind;
    const char* zone;
    bool shown_after;
  };
  struct Case {
    const char* what;
    Step steps[3];
    // Rows with two steps leave the third one zeroed, with a null zone name, so the loop must stop
    // at this count.
    int count;
  } const cases[] = {
      {"own zone in and out", {{Enter, "own1", true}, {Exit, "own1", false}}, 2},
      {"a rival's zone does nothing", {{Enter, "rival", false}, {Exit, "rival", false}}, 2},
      {"leaving a rival's zone keeps the effect", {{Enter, "own1", true}, {Enter, "rival", true}, {Exit, "rival", true}}, 3},
      {"leaving one of two overlapping own zones hides it", {{Enter, "own1", true}, {Enter, "own2", true}, {Exit, "own1", false}}, 3},
  };
  for (const char* type : {"car1", "car2", "car3", "car4"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(type) + ": " + c.what);
      sdtest::TestWorld w;
      racertest::RacerSetup setup;
      setup.type = type;
      w.load_text(racertest::racer_scene(setup));
      w.step();
      // Looking the component up by the shared base type lets one loop drive all four classes.
      auto* racer = w.object("car").get_component<game::waypoint_racer>();
      for (int i = 0; i < c.count; ++i) {
        auto& zone = w.component<sd::BoxCollider>(std::string("zones/") + c.steps[i].zone);
        if (c.steps[i].kind == Enter)
          racer->on_trigger_enter(zone);
        else
          racer->on_trigger_exit(zone);
        EXPECT_EQ(w.object("car/boost").active_self(), c.steps[i].shown_after) << "after step " << i;
      }
    }
  }
}

// The car's own collider meets the zones as the racer glides through them.
TEST(RacerBoost, GlidingThroughZonesShowsTheEffectOnlyWhileInside) {
  // At one unit a frame the car's front is at z 2 after the first frame, short of the zone. After
  // five frames the car is centred on the zone at z 5, and ten frames later its rear has passed
  // the far edge at z 7.
  sdtest::TestWorld w;
  racertest::RacerSetup setup;
  setup.type = "car2";
  // The first waypoint lies inside the zone and the second far beyond it, so the car stops at z 5
  // for the end of one frame and then glides out.
  setup.way = {{{0, 0, 5}, {}}, {{0, 0, 30}, {}}};
  setup.zones = {0, 0, 5};
  setup.zone_size = 4;  // z 3 to 7; the car is 2 long
  w.load_text(racertest::racer_scene(setup));

  w.step();
  EXPECT_FALSE(w.object("car/boost").active_self());
  w.step(4);
  EXPECT_TRUE(w.object("car/boost").active_self());
  w.step(10);
  EXPECT_FALSE(w.object("car/boost").active_self());
}

}  // namespace
