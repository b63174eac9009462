// Quitting from the exit panel through the real program: the run ends there and what was
// saved before is there at the next launch.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class Launches : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sd-quit-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }

  int run(const std::string& script, std::string* out = nullptr) {
    std::ofstream(dir / "s.sds") << script;
    const std::string cmd = std::string(SD_STUNTDRIVE_BIN) + " --headless --data-dir " + (dir / "data").string() +
                            " --script " + (dir / "s.sds").string() + " >" + (dir / "out").string() + " 2>/dev/null";
    const int raw = std::system(cmd.c_str());
    if (out) {
      std::ifstream in(dir / "out");
      std::stringstream ss;
      ss << in.rdbuf();
      *out = ss.str();
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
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
