// Quitting from the exit panel through the real program: the run ends there and what was
// saved before is there at the next launch.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

class Launches : public ::testing::Test {
 protected:
  void SetUp() override { dir = sdtest::fresh_test_dir("sd-quit-"); }
  void TearDown() override { fs::remove_all(dir); }

  int run(const std::string& script, std::string* out = nullptr) {
    std::ofstream(dir / "s.sds") << script;
    const sdtest::Outcome r = sdtest::run_captured(std::string(SD_STUNTDRIVE_BIN) + " --headless --data-dir " +
                                                       (dir / "data").string() + " --script " + (dir / "s.sds").string(),
                                                   dir);
    if (out) *out = r.out;
    return r.status;
  }
  fs::path dir;
};

TEST_F(Launches, QuitEndsTheRunAndKeepsThePurchase) {
  EXPECT_EQ(run("pref set coins 2500\nframes 1\ncall mainmanu.maintocar\ncall mainmanu.rgt1\ncall mainmanu.unlock1\n"
                "call mainmanu.cartomain\ncall mainmanu.maintoexit\ncall mainmanu.quit\n"
                "expect frame == 999\n"),
            0);
  // A store left open (or a run killed) keeps its write-ahead log beside the file.
  EXPECT_TRUE(fs::exists(dir / "data" / "settings.db"));
  EXPECT_FALSE(fs::exists(dir / "data" / "settings.db-wal")) << "the store was closed";
  std::string out;
  EXPECT_EQ(run("get prefs.coins\nget prefs.cars\n", &out), 0);
  EXPECT_EQ(out, "{\"get\":\"prefs.coins\",\"value\":500}\n{\"get\":\"prefs.cars\",\"value\":1}\n");
}

}  // namespace
