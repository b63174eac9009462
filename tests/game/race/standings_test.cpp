// The player's standings: the position among the five cars by distance to the race goal, and
// in racing mode the nearest racer's label with its rounded distance and the cue when the
// nearest racer changes.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/menu/mainmanu.h"
#include "game/race/car1.h"
#include "game/race/car2.h"
#include "game/race/car3.h"
#include "game/race/car4.h"
#include "game/race/carplayer.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "tests/support/test_world.h"

namespace {

// The player's car at the origin, the goal 10 ahead, the four racers wherever a case puts them.
constexpr const char* kScene = R"({"objects": [
  {"name": "goal", "position": [0, 0, 10]},
  {"name": "ai1", "position": [100, 0, 0]}, {"name": "ai2", "position": [200, 0, 0]},
  {"name": "ai3", "position": [300, 0, 0]}, {"name": "ai4", "position": [400, 0, 0]},
  {"name": "hud", "components": [{"type": "Animator"}, {"type": "AudioSource"}], "children": [
    {"name": "distance", "active": false, "components": [{"type": "Text", "text": "as saved"}]}]},
  {"name": "player", "components": [{"type": "carplayer", "target": "goal", "ai1": "ai1", "ai2": "ai2",
     "ai3": "ai3", "ai4": "ai4", "txt": "player/place", "car_distance": "hud/distance",
     "distance_txt": "hud/distance", "d_ani": "hud", "d_sound": "hud"}],
   "children": [{"name": "place", "components": [{"type": "TextMesh", "text": "?"}]}]}
]})";

// Each test gets its own world, but w holds no scene until open() runs, so a test calls open()
// before it reads or places anything.
class Standings : public ::testing::Test {
 protected:
  void open(int mode) {
    // The mode is set after w exists, because building a fresh world zeroes the class-level
    // values, and before the load, so the scene's components start up under it.
    game::mainmanu::formod = mode;
    w.load_text(kScene);
  }
  // Puts racer k (1..4) `d` units to the player's right.
  void racer_at(int k, float d) { w.object("ai" + std::to_string(k)).transform().set_position({d, 0, 0}); }
  void racers_at(std::array<float, 4> d) {
    for (int k = 1; k <= 4; ++k) racer_at(k, d[static_cast<std::size_t>(k - 1)]);
  }
  std::string place() { return w.component<sd::TextMesh>("player/place").text; }
  std::string label() { return w.component<sd::Text>("hud/distance").text; }
  int cues() { return w.component<sd::AudioSource>("hud").plays(); }
  game::carplayer& standings() { return w.component<game::carplayer>("player"); }

  sdtest::TestWorld w;
};

// All rows run in one world, so the order of the rows matters. A tie keeps the position the row
// before it left: {10, 1, 2, 3} has three racers nearer than the player's 10 and one level, yet
// the place stays at the 5 of "all four nearer". Without a tie the place is one more than the
// number of nearer racers, so {9, 12, 3, 14} gives 3.
TEST_F(Standings, RanksThePlayerByTheGoalAndHoldsOnATie) {
  struct Case {
    const char* what;
    std::array<float, 4> racers;  // racers' distances to the goal; the player's is 10
    const char* shown;
    int position;
  };
  const Case cases[] = {
      {"leading", {11, 12, 13, 14}, "1", 1},
      {"two ahead", {9, 12, 3, 14}, "3", 3},
      {"all four nearer", {1, 2, 3, 4}, "5", 5},
      {"level with a racer: as it was", {10, 1, 2, 3}, "5", 5},
      {"level with two, the others farther: still as it was", {10, 10, 20, 20}, "5", 5},
      {"apart again", {10.5f, 20, 20, 20}, "1", 1},
  };
  open(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The racers' distances are written straight into the class-level values. The ai objects in
    // kScene carry no components, so nothing in the scene overwrites them before the step ranks
    // the player.
    game::car1::distance = c.racers[0];
    game::car2::distance = c.racers[1];
    game::car3::distance = c.racers[2];
    game::car4::distance = c.racers[3];
    w.step();
    EXPECT_FLOAT_EQ(game::carplayer::distance, 10);
    EXPECT_EQ(place(), c.shown);
    EXPECT_EQ(game::carplayer::carposition, c.position);
  }
}

// Here the racers are really moved, since the label goes by distance from the player and not by
// distance to the goal. The last row puts two racers at 5, nearer than the 2.6 racer of the row
// before now is, and the label still reads as that row left it.
TEST_F(Standings, LabelsTheNearestRacerWithItsRoundedDistance) {
  struct Case {
    std::array<float, 4> racers;  // distances from the player
    const char* label;
  };
  const Case cases[] = {
      {{50, 60, 12.5f, 70}, "Ferrari-: 12meter"},          // a half goes to the even neighbour
      {{50, 60, 13.5f, 70}, "Ferrari-: 14meter"},
      {{50, 60, 0.4f, 70}, "Ferrari-: 0meter"},
      {{7.2f, 60, 20, 70}, "Aston Martin-: 7meter"},
      {{50, 31, 40, 70}, "McLaren Senna-: 31meter"},
      {{50, 60, 40, 2.6f}, "Lambo Aventador-: 3meter"},
      {{5, 5, 40, 70}, "Lambo Aventador-: 3meter"},          // two share the nearest: no change
  };
  open(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    racers_at(c.racers);
    w.step();
    EXPECT_EQ(label(), c.label);
  }
  EXPECT_TRUE(w.object("hud/distance").active_self()) << "shown in racing mode";
  // These are the distances of the last row, so they are brought up to date even on a tie, when
  // the label is not.
  EXPECT_EQ(standings().d1, 5);
  EXPECT_EQ(standings().d2, 5);
  EXPECT_FLOAT_EQ(game::carplayer::distance3, 40);
}

// A racer's flag decides whether its turn as nearest plays the cue: up means a cue and a lowered
// flag, while the flags of the others go up. Staying nearest therefore stays silent, and the total
// of 4 comes from the changes to racers 3, 2, 3 and 1.
TEST_F(Standings, CuesOncePerChangeOfTheNearestRacer) {
  open(2);
  // The flag is down after the load, yet racer 3 is cued in the second step, so it must be raised
  // by then.
  EXPECT_EQ(standings().ai3_count, 0) << "as saved, before the first frame";
  struct Step {
    const char* what;
    std::array<float, 4> racers;
    int cues;  // so far
  };
  const Step steps[] = {
      {"racer 1 nearest: its flag is 0 as saved, silent", {5, 50, 60, 70}, 0},
      {"racer 3 nearest: its flag was set at start", {50, 40, 5, 70}, 1},
      {"racer 3 stays nearest", {50, 40, 4, 70}, 1},
      {"racer 3 and 2 tie: no nearest, no cue", {50, 4, 4, 70}, 1},
      {"racer 2 nearest", {50, 3, 4, 70}, 2},
      {"back to racer 3", {50, 6, 4, 70}, 3},
      {"racer 1", {1, 6, 4, 70}, 4},
      {"racer 1 stays", {1.5f, 6, 4, 70}, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    racers_at(s.racers);
    w.step();
    EXPECT_EQ(cues(), s.cues);
  }
  const game::carplayer& c = standings();
  EXPECT_EQ(c.ai1_count, 0);
  // With flags of 0 or 1, a sum of 3 means that each of the three is up.
  EXPECT_EQ(c.ai2_count + c.ai3_count + c.ai4_count, 3) << "the other three flags are up";
  EXPECT_TRUE(w.component<sd::Animator>("hud").get_bool("right"));
}

// Ranking and labelling read different inputs. Car 1 at 3 against the player's 10 gives place 2,
// while racer 3 standing 2 units away would be labelled in racing mode. Here distance3 stays 0, so
// that distance is not even stored.
TEST_F(Standings, LevelsModeRanksButShowsNoLabelAndPlaysNoCue) {
  open(1);
  game::car1::distance = 3;
  game::car2::distance = game::car3::distance = game::car4::distance = 20;
  racers_at({50, 60, 2, 70});
  w.step(3);
  EXPECT_EQ(place(), "2");
  EXPECT_EQ(game::carplayer::carposition, 2);
  EXPECT_FALSE(w.object("hud/distance").active_self());
  EXPECT_EQ(label(), "as saved");
  EXPECT_EQ(cues(), 0);
  EXPECT_FLOAT_EQ(game::carplayer::distance3, 0);
  EXPECT_FALSE(w.component<sd::Animator>("hud").get_bool("right"));
}

}  // namespace
