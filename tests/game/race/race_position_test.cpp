// Ranking by distance to the race goal, and the position label that follows it.

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "game/race/car1.h"
#include "game/race/car2.h"
#include "game/race/car3.h"
#include "game/race/car4.h"
#include "game/race/carplayer.h"
#include "game/race/race_position.h"
#include "platform/render/render_components.h"
#include "tests/game/race/racer_scene.h"
#include "tests/support/test_world.h"

namespace {

struct RankCase {
  const char* what;
  float own;
  std::array<float, 4> others;
  std::optional<int> position;
};

TEST(RacerPosition, CountsTheNearerCarsAndHoldsOnATie) {
  const RankCase cases[] = {
      {"nearest of all", 5, {6, 7, 8, 9}, 1},
      {"all four nearer", 5, {1, 2, 3, 4}, 5},
      {"two equal others, both nearer", 5, {2, 2, 8, 9}, 3},
      {"equal others farther away", 5, {7, 7, 7, 7}, 1},
      {"tie with a racer", 5, {5, 1, 8, 9}, std::nullopt},
      {"tie with the player", 5, {1, 2, 8, 5}, std::nullopt},
      {"everything still at zero", 0, {0, 0, 0, 0}, std::nullopt},
  };
  for (const RankCase& c : cases) EXPECT_EQ(game::race_position(c.own, c.others), c.position) << c.what;
}

// Each class ranks itself against the other three racers and the player.
TEST(RacerPosition, EachClassShowsItsRankAndKeepsItWhileTied) {
  struct ClassCase {
    const char* type;
    float* own;
    std::array<float*, 4> others;  // the last is the player's
  };
  const ClassCase classes[] = {
      {"car1", &game::car1::distance, {&game::car2::distance, &game::car3::distance, &game::car4::distance, &game::carplayer::distance}},
      {"car2", &game::car2::distance, {&game::car1::distance, &game::car3::distance, &game::car4::distance, &game::carplayer::distance}},
      {"car3", &game::car3::distance, {&game::car1::distance, &game::car2::distance, &game::car4::distance, &game::carplayer::distance}},
      {"car4", &game::car4::distance, {&game::car1::distance, &game::car2::distance, &game::car3::distance, &game::carplayer::distance}},
  };
  for (const ClassCase& c : classes) {
    SCOPED_TRACE(c.type);
    sdtest::TestWorld w;
    racertest::RacerSetup setup;
    setup.type = c.type;
    setup.goal = {0, 0, 10};
    setup.way = {{{0, 0, 0}, {}}};  // stays on the spot, 10 from the goal
    w.load_text(racertest::racer_scene(setup));
    auto& txt = w.component<sd::TextMesh>("car/label");

    for (float* o : c.others) *o = 20;
    *c.others[3] = 4;  // the player is ahead
    w.step();
    EXPECT_FLOAT_EQ(*c.own, 10);
    EXPECT_EQ(txt.text, "2");

    *c.others[0] = 10;  // level with another racer: the label holds
    w.step(5);
    EXPECT_EQ(txt.text, "2");

    *c.others[0] = 9.5f;
    *c.others[3] = 10;  // now level with the player
    w.step();
    EXPECT_EQ(txt.text, "2");

    *c.others[3] = 30;
    w.step();
    EXPECT_EQ(txt.text, "2");  // only the other racer is nearer now
    *c.others[1] = 1;
    *c.others[2] = 1;
    w.step();
    EXPECT_EQ(txt.text, "4");
  }
}

}  // namespace
