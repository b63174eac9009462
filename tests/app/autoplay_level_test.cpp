// The level autopilot, run as the real program: it picks its level from the menu as a player
// does, drives every level to the finish with car 1, banks what it collected, banks nothing
// from a run that ends in a failure zone, and plays from level 1 through each next button to
// the menu, where all thirty levels stand open.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/scene/json_io.h"
#include "tests/support/program_run.h"

namespace {

using sdtest::fs::path;

double num(const sd::Value& v, const char* key) {
  const sd::Value* f = v.find(key);
  return f && f->is_number() ? f->as_number() : -1;
}
bool yes(const sd::Value& v, const char* key) {
  const sd::Value* f = v.find(key);
  return f && f->is_bool() && f->as_bool();
}

class Autoplay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = sdtest::fresh_test_dir("sd-autoplay-");
    data = (dir / "data").string();
  }
  void TearDown() override { sdtest::fs::remove_all(dir); }

  sdtest::Outcome run(const std::string& args) {
    return sdtest::run_captured(std::string(SD_STUNTDRIVE_BIN) + " --headless --data-dir " + data + " " + args, dir);
  }

  // Saved progress as a script writes it before the first frame: the player's own state.
  void saved(const std::string& prefs) {
    std::ofstream(dir / "prep.sds") << prefs << "frames 1\n";
    ASSERT_EQ(run("--script " + (dir / "prep.sds").string()).status, 0);
  }

  // Each line of standard output as JSON; a line that is not JSON fails the test.
  static std::vector<sd::Value> lines(const std::string& out) {
    std::vector<sd::Value> got;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      sd::Value v;
      std::string error;
      EXPECT_TRUE(sd::parse_json(line, "stdout", v, error)) << line << " " << error;
      got.push_back(v);
    }
    return got;
  }

  path dir;
  std::string data;
};

class EveryLevel : public Autoplay, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLevel, CarOneDrivesItToTheFinishAndBanksTheRun) {
  const int n = GetParam();
  saved("pref set levels 30\npref set coins 1000\n");
  const sdtest::Outcome r = run("--autoplay level " + std::to_string(n) + " --car 1");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<sd::Value> got = lines(r.out);
  ASSERT_EQ(got.size(), 1u) << r.out;
  const sd::Value& v = got[0];
  EXPECT_EQ(num(v, "level"), n);
  EXPECT_EQ(num(v, "car"), 1);
  EXPECT_TRUE(yes(v, "completed")) << r.out;
  EXPECT_FALSE(yes(v, "failed"));
  EXPECT_GT(num(v, "coins_collected"), 0) << "coins along the road";
  EXPECT_EQ(num(v, "coins"), 1000 + num(v, "coins_collected")) << "the run is banked once";
  EXPECT_EQ(num(v, "levels"), n < 30 ? 30 : 31);
  EXPECT_GT(num(v, "drive_time"), 5);
  const sd::Value* course = v.find("course");
  ASSERT_NE(course, nullptr);
  EXPECT_GE(num(*course, "jumps"), 1);
  EXPECT_EQ(num(v, "carried"), num(*course, "jumps")) << "every ramp carried the car";
  EXPECT_GE(num(*course, "coins"), 10);
}

INSTANTIATE_TEST_SUITE_P(Autoplay, EveryLevel, ::testing::Range(1, 31),
                         [](const auto& p) { return "level" + std::to_string(p.param); });

TEST_F(Autoplay, ARunIntoTheOilBanksNothing) {
  saved("pref set levels 5\npref set coins 300\n");
  const sdtest::Outcome r = run("--autoplay level 1 --crash");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<sd::Value> got = lines(r.out);
  ASSERT_EQ(got.size(), 1u) << r.out;
  EXPECT_TRUE(yes(got[0], "failed"));
  EXPECT_FALSE(yes(got[0], "completed"));
  EXPECT_GT(num(got[0], "coins_collected"), 0) << "it had coins to lose";
  EXPECT_EQ(num(got[0], "coins"), 300);
  EXPECT_EQ(num(got[0], "levels"), 5);
}

TEST_F(Autoplay, RefusesWhatAPlayerCouldNotDo) {
  struct Case {
    const char* what;
    const char* prefs;
    const char* args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"a locked level", "", "--autoplay level 2", 2, "level 2 is locked"},
      {"a car not bought, no coins", "pref set levels 30\n", "--autoplay level 3 --car 4", 2, "car 4 is locked"},
      {"no such level", "", "--autoplay level 31", 2, "a level number from 1 to 30"},
      {"through before the start", "", "--autoplay level 5 --through 3", 2, "--through"},
  };
  for (const Case& c : cases) {
    SetUp();
    if (*c.prefs) saved(c.prefs);
    const sdtest::Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << "\n" << r.err;
  }
}

// From a fresh data folder: each level picked from the menu opens the next lock, one by one.
TEST_F(Autoplay, EachLevelFromTheMenuOpensTheNextLock) {
  for (int n = 1; n <= 30; ++n) {
    const sdtest::Outcome r = run("--autoplay level " + std::to_string(n));
    ASSERT_EQ(r.status, 0) << n << "\n" << r.err;
    const std::vector<sd::Value> got = lines(r.out);
    ASSERT_EQ(got.size(), 1u) << r.out;
    EXPECT_EQ(num(got[0], "unlocked"), n) << "open level buttons when level " << n << " was picked";
    ASSERT_EQ(num(got[0], "levels"), n + 1);
  }
}

// Spearman's rank correlation of x against 1, 2, 3, ...
double rank_correlation(const std::vector<double>& x) {
  const double n = static_cast<double>(x.size());
  double d2 = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    double rank = 1;
    for (double other : x) rank += other < x[i] ? 1 : 0;
    d2 += (rank - static_cast<double>(i + 1)) * (rank - static_cast<double>(i + 1));
  }
  return 1 - 6 * d2 / (n * (n * n - 1));
}

// The courses get harder as the numbers rise: the careful drive takes longer, and the last
// ten levels hold more jumps, failure zones and police zones on longer, narrower roads than
// the first ten.
void expect_rising_difficulty(const std::vector<sd::Value>& got) {
  std::vector<double> times;
  double first[5] = {}, last[5] = {};  // length, jumps, fail zones, police zones, width
  const char* keys[5] = {"length", "jumps", "fail_zones", "police_zones", "width"};
  for (std::size_t i = 0; i < 30 && i < got.size(); ++i) {
    times.push_back(num(got[i], "drive_time"));
    const sd::Value* course = got[i].find("course");
    if (!course) continue;
    for (int k = 0; k < 5; ++k) (i < 10 ? first : last)[k] += i < 10 || i >= 20 ? num(*course, keys[k]) : 0;
  }
  EXPECT_GE(rank_correlation(times), 0.8) << "level number against the autopilot's time";
  for (int k = 0; k < 4; ++k) EXPECT_GT(last[k], first[k]) << keys[k];
  EXPECT_LT(last[4], first[4]) << "narrower roads";
}

// From a fresh data folder, one process: level 1, then each complete panel's next button;
// after level 30 the next button leads to the menu with every level open.
TEST_F(Autoplay, ThroughTheNextButtonFromLevelOneToTheMenu) {
  const sdtest::Outcome r = run("--autoplay level 1 --through 30");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<sd::Value> got = lines(r.out);
  ASSERT_EQ(got.size(), 31u) << r.out;
  double coins = 0;
  for (int n = 1; n <= 30; ++n) {
    const sd::Value& v = got[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(num(v, "level"), n);
    EXPECT_TRUE(yes(v, "completed")) << n;
    EXPECT_EQ(num(v, "levels"), n + 1) << n;
    coins += num(v, "coins_collected");
    EXPECT_EQ(num(v, "coins"), coins) << n;
  }
  EXPECT_EQ(num(got[0], "unlocked"), 1) << "a fresh game opens level 1 only";
  expect_rising_difficulty(got);
  const sd::Value& menu = got.back();
  ASSERT_NE(menu.find("scene"), nullptr) << r.out;
  EXPECT_EQ(menu.find("scene")->as_string(), "mainmanu");
  EXPECT_EQ(num(menu, "unlocked"), 30);
  EXPECT_EQ(num(menu, "levels"), 31);
}

}  // namespace
