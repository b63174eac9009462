// The race bot's ends that CTest's full races do not reach: a race not done within the limit,
// and a car it cannot buy.

#include <gtest/gtest.h>

#include "app/autoplay/race_bot.h"
#include "tests/support/test_world.h"

namespace {

TEST(RaceBot, StopsAtItsLimitOrWhenTheCarCannotBeHad) {
  struct Case {
    int car;
    int coins;
    float limit;
    bool timed_out;
    const char* says;
  };
  const Case cases[] = {
      {1, 0, 25, true, "no race-complete panel within 25 s"},
      {3, 4000, 60, false, "car 3 is locked and the coins do not buy it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    sdtest::TestWorld w(SD_ASSETS_DIR);
    w->prefs().set_int("coins", c.coins);
    w->load_scene(w->scene_list().front());
    app::autoplay::RaceRequest r;
    r.car = c.car;
    r.limit = c.limit;
    const app::autoplay::RaceResult result = app::autoplay::play_race(*w, r, sdtest::kFrame);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.timed_out, c.timed_out);
    EXPECT_EQ(result.failure, c.says);
    EXPECT_EQ(result.coins_after, c.coins) << "nothing bought, nothing paid";
    const std::string line = app::autoplay::to_json(r, result);
    EXPECT_NE(line.find("\"finished\":false"), std::string::npos) << line;
  }
}

// A failure that quotes a name stays one JSON string in the report line.
TEST(RaceBot, ItsReportEscapesTheQuotesOfAFailure) {
  app::autoplay::RaceRequest r;
  app::autoplay::RaceResult result;
  result.failure = "the scene \"gameplay\" did not load";
  const std::string line = app::autoplay::to_json(r, result);
  EXPECT_NE(line.find(R"("failure":"the scene \"gameplay\" did not load"})"), std::string::npos) << line;
}

}  // namespace
