// The soak command, run as the real program: it really plays the level to both of its ends
// again and again, reports its memory as JSON lines, and leaves the player's progress alone.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/scene/json_io.h"
#include "tests/support/program_run.h"

namespace {

using sdtest::fs::path;

// Runs the soak command in a folder that is made before each test and removed after it, so no
// saved progress passes between tests. run() starts the program, reports() turns its standard
// output into the list of "soak" objects, and number() reads one figure from such an object. The
// tests use these to check a run with a named data folder, a run without one, and arguments that
// must be refused.
class Soak : public ::testing::Test {
 protected:
  void SetUp() override { dir = sdtest::fresh_test_dir("sd-soak-"); }
  void TearDown() override { sdtest::fs::remove_all(dir); }

  // `env` holds NAME=value pairs placed before the program's path, so they apply to that one run.
  sdtest::Outcome run(const std::string& args, const std::string& env = "") {
    return sdtest::run_captured(env + " " + SD_STUNTDRIVE_BIN + " " + args, dir);
  }

  // The "soak" object of each line of standard output; a line that is not one fails the test.
  static std::vector<sd::Value> reports(const std::string& out) {
    std::vector<sd::Value> got;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      sd::Value v;
      std::string error;
      const sd::Value* soak = sd::parse_json(line, "stdout", v, error) ? v.find("soak") : nullptr;
      // An expectation, since the fatal assertions cannot be used in a function that returns a
      // value.
      EXPECT_NE(soak, nullptr) << line << " " << error;
      // Copied because `soak` points into `v`, which ends with this pass of the loop.
      if (soak) got.push_back(*soak);
    }
    return got;
  }
  // A missing or non-numeric key gives -1, which fails the lower bounds the tests set on these
  // figures.
  static double number(const sd::Value& report, const char* key) {
    const sd::Value* v = report.find(key);
    return v && v->is_number() ? v->as_number() : -1;
  }

  path dir;
};

TEST_F(Soak, PlaysToTheFinishAndIntoTheOilAndBanksOnlyTheFinishes) {
  const std::string data = (dir / "data").string();
  const sdtest::Outcome r = run("--headless --soak 1.5 --data-dir " + data);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<sd::Value> got = reports(r.out);
  // Asks for at least one report besides the final one, and makes got.back() valid.
  ASSERT_GE(got.size(), 2u) << r.out;
  const sd::Value& last = got.back();
  // A missing "final" is compared as an empty Value, so it fails the check instead of
  // dereferencing null.
  EXPECT_EQ(last.find("final") ? *last.find("final") : sd::Value(), sd::Value(true));
  for (const sd::Value& report : got) EXPECT_GT(number(report, "rss_kb"), 0) << r.out;
  const double finished = number(last, "finished"), failed = number(last, "failed");
  EXPECT_GE(finished, 1);
  EXPECT_GE(failed, 1);
  // Each cycle ends in exactly one of the two ways.
  EXPECT_EQ(number(last, "cycles"), finished + failed);
  EXPECT_GE(number(last, "seconds"), 1.5);

  // A second process reads what the soak saved: the finishes' coins and nothing for the oil.
  std::ofstream(dir / "read.sds") << "get prefs.coins\nget prefs.levels\n";
  const sdtest::Outcome saved = run("--headless --data-dir " + data + " --script " + (dir / "read.sds").string());
  ASSERT_EQ(saved.status, 0) << saved.err;
  std::ostringstream expected;
  // Each finish pays 200 coins, so 3 finishes must read back as 600 whatever the number of
  // failures; levels reads 2 however often the level was finished.
  expected << "{\"get\":\"prefs.coins\",\"value\":" << 200 * static_cast<long>(finished) << "}\n"
           << "{\"get\":\"prefs.levels\",\"value\":2}\n";
  EXPECT_EQ(saved.out, expected.str());
}

TEST_F(Soak, WithoutADataFolderPlaysInAScratchOneAndRemovesIt) {
  sdtest::fs::create_directories(dir / "tmp");
  // home and xdg are deliberately not created, so finding either afterwards means the program
  // wrote there. tmp has to exist beforehand and be empty again at the end.
  const std::string env = "HOME=" + (dir / "home").string() + " XDG_DATA_HOME=" + (dir / "xdg").string() +
                          " TMPDIR=" + (dir / "tmp").string();
  const sdtest::Outcome r = run("--headless --soak 0.2", env);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(sdtest::fs::exists(dir / "xdg"));
  EXPECT_FALSE(sdtest::fs::exists(dir / "home"));
  EXPECT_TRUE(sdtest::fs::is_empty(dir / "tmp"));
}

TEST_F(Soak, RefusesBadSecondsAndOtherRunnersInOneLine) {
  const struct {
    const char* args;
    const char* err;
  } cases[] = {
      {"--headless --soak nan", "--soak nan"},
      {"--headless --soak inf", "--soak inf"},
      {"--headless --soak 0", "--soak 0"},
      {"--headless --soak -3", "--soak"},
      {"--headless --soak ten", "--soak"},
      {"--soak 1", "--soak requires --headless"},
      {"--headless --soak 1 --script x.sds", "--soak"},
  };
  for (const auto& c : cases) {
    const sdtest::Outcome r = run(std::string(c.args) + " --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    // The first newline must be the last character, which means one terminated line. Empty text
    // would pass too, as both sides become npos, but the check above already rules it out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.args << ": " << r.err;
  }
}

}  // namespace
