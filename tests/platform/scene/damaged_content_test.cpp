// Damaged content through the real program: the game refuses to start with one line naming
// the file and the place, before it opens the saves, whichever file a player would reach first
// or last.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program on copies of the game's assets with one file changed, and checks its exit
// status, its output and the saves it leaves. A Damage entry describes the edit and the expected
// message; damaged_copy applies it and run starts the program with a script. Everything is kept
// below one temporary directory per test, and runs in the same test share its data directory,
// which is how a later run can read what an earlier one saved.
struct Damage {
  const char* what;
  const char* file;     // under assets/
  std::string find;     // replaced once; empty: the whole file is `replace`
  std::string replace;
  std::string err;      // the one line, after "stuntdrive: ASSETS/"
};

class DamagedContent : public ::testing::Test {
 protected:
  void SetUp() override { dir = sdtest::fresh_test_dir("sd-content-"); }
  void TearDown() override { fs::remove_all(dir); }

  sdtest::Outcome run(const fs::path& assets, const std::string& script) {
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the program starts.
    std::ofstream(dir / "s.sds") << script;
    return sdtest::run_captured(std::string(SD_STUNTDRIVE_BIN) + " --headless --data-dir " + (dir / "data").string() +
                                    " --assets " + assets.string() + " --script " + (dir / "s.sds").string(),
                                dir);
  }

  // A copy of the game's assets with one file changed.
  fs::path damaged_copy(const Damage& d) {
    const fs::path assets = dir / "assets";
    // Clears the previous case's copy: its damage would otherwise remain, and copying onto
    // existing files is an error by default.
    fs::remove_all(assets);
    fs::copy(SD_ASSETS_DIR, assets, fs::copy_options::recursive);
    std::string text = sdtest::slurp(assets / d.file);
    if (d.find.empty()) {
      text = d.replace;
    } else {
      const auto at = text.find(d.find);
      // ASSERT macros return without a value and cannot be used in a function that returns a path.
      // The failure is recorded here, and the test below skips the edit, since replace would throw
      // for npos.
      EXPECT_NE(at, std::string::npos) << d.what << ": " << d.find << " in " << d.file;
      if (at != std::string::npos) text.replace(at, d.find.size(), d.replace);
    }
    // Binary mode writes the text unchanged, so the line and column numbers in the expected
    // messages hold.
    std::ofstream(assets / d.file, std::ios::binary | std::ios::trunc) << text;
    return assets;
  }

  fs::path dir;
};

TEST_F(DamagedContent, EachFileIsOneLineAndStatusTwoAtStart) {
  // The brackets balance, so depth is the sole thing wrong with the value.
  const std::string deep = std::string(50000, '[') + std::string(50000, ']');
  // Both 6e727 and 1e999 are well-formed JSON numbers too large for a double. Columns count from 1
  // and point at the start of the number: in the ads file the key, colon and space fill columns 2
  // to 17, so the number is at 18. Edits to the real coin, level or menu files can shift these
  // positions.
  const Damage cases[] = {
      {"coin prefab, read only when a level loads", "prefabs/coin.json", "\"radius\": 1.2", "\"radius\": 6e727",
       "prefabs/coin.json:4:57: the number 6e727 is out of range"},
      {"level layout", "levels/level7.json", "\"width\": 12", "\"width\": 1e999",
       "scenes/gameplay.json: level7: ASSETS/levels/level7.json:2:71: the number 1e999 is out of range"},
      {"asset library", "library/skies.json", "", "{\"sky\": [{\"name\": \"sky_day\", \"fog\": -1e999}]}",
       "library/skies.json:1:37: the number -1e999 is out of range"},
      {"config file", "config/ads.json", "", "{\"load_seconds\": 6e727}",
       "config/ads.json:1:18: the number 6e727 is out of range"},
      {"scene list", "scenes/scenes.json", "", "{\"scenes\": [\"mainmanu\", \"gameplay\"], \"v\": 1e999}",
       "scenes/scenes.json:1:43: the number 1e999 is out of range"},
      {"scene nested 50,000 deep", "scenes/mainmanu.json", "\"sky\": \"sky_day\",", "\"sky\": \"sky_day\", \"deep\": " + deep + ",",
       "scenes/mainmanu.json:3:284: values nest deeper than 256 levels"},
      {"prefab nested 50,000 deep", "prefabs/coin.json", "\"tag\": \"coin\",", "\"tag\": " + deep + ",",
       "prefabs/coin.json:3:265: values nest deeper than 256 levels"},
  };
  for (const auto& c : cases) {
    const fs::path assets = damaged_copy(c);
    const sdtest::Outcome r = run(assets, "frames 1\n");
    std::string err = c.err;
    // The level message names a second, full path inside the text, which is known only at run
    // time; 6 is the length of the placeholder word.
    if (auto p = err.find("ASSETS"); p != std::string::npos) err.replace(p, 6, assets.string());
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_EQ(r.err, "stuntdrive: " + assets.string() + "/" + err + "\n") << c.what;
    EXPECT_EQ(r.out, "") << c.what;
  }
}

TEST_F(DamagedContent, ADamagedCoinKeepsWhatWasSaved) {
  // Writes the saves with intact assets first; without a status of 0 the later comparison would
  // have nothing to rely on.
  ASSERT_EQ(run(SD_ASSETS_DIR, "pref set coins 77\npref set levels 5\nframes 1\n").status, 0);
  const fs::path assets = damaged_copy({"coin", "prefabs/coin.json", "\"radius\": 1.2", "\"radius\": 6e727", ""});
  // The menu has no coins: only building the driving scene reads the prefab.
  EXPECT_EQ(run(assets, "frames 1\ncall mainmanu.maintocar\ncall mainmanu.cartomode\ncall mainmanu.modetolevel\n"
                        "call mainmanu.level1\nuntil scene == \"gameplay\" max 5\n")
                .status,
            2);
  // Reads the values back with intact assets and the same data directory, so a save lost or reset
  // by the failed run would show.
  const sdtest::Outcome r = run(SD_ASSETS_DIR, "get prefs.coins\nget prefs.levels\n");
  EXPECT_EQ(r.out, "{\"get\":\"prefs.coins\",\"value\":77}\n{\"get\":\"prefs.levels\",\"value\":5}\n");
}

}  // namespace
