// stuntdrive --check-scenes, run as the real program on a small clean fixture with one fault
// put in it: one line naming that fault and exit status 1; a file that cannot be read is
// status 2. (CTest runs it on the game's own assets too: check_scenes.assets.)

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scene/registry.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = sdtest::fs;

const fs::path kFixture = fs::path(SD_FIXTURES_DIR) / "check_scenes";

sdtest::Outcome check(const std::string& assets, const fs::path& dir) {
  return sdtest::run_captured(std::string(SD_STUNTDRIVE_BIN) + " --check-scenes --assets " + assets, dir);
}

// A closing newline adds no empty entry: "a\n" gives one line and empty text gives none, so the
// size of the result is the number of lines printed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Replaces the first occurrence of `from` only; an empty `to` deletes it.
struct Edit {
  const char* file;  // below the fixture
  std::string from, to;
};

struct Case {
  const char* name;
  std::vector<Edit> edits;
  int status;
  // Looked for as a substring, so a row may give just the telling part. Rows of status 2 leave it
  // empty because their message is expected on standard error.
  const char* finding;                 // what the one line holds; empty: no line at all
  bool needs_landing_targets = false;  // boost.Way, once the ramps carry the car
};

// Must equal the text in levels/one.json character for character: rows use it both as the piece to
// take out and as the anchor that new pieces are put behind.
const char* kFinish = R"({"kind": "zone", "name": "finish", "tag": "Finish", "at": [0, 2, 180], "size": [12, 4, 2]})";
// The comma that followed the finish zone in the file ends up behind `extra`, so the array stays
// valid JSON and `extra` must not bring a trailing comma of its own.
std::string with_finish(const std::string& extra) { return std::string(kFinish) + ",\n  " + extra; }
// Stops just inside the opening bracket, so a component added after it comes first in the list and
// has to end in ", ".
const char* kCarComponents = R"({"name": "car", "tag": "Player", "components": [)";
const char* kJump = R"({"kind": "zone", "name": "jump", "tag": "jump", "at": [0, 3, 110], "size": [12, 6, 20]})";

// The "clean" row is the control: with no edit the fixture yields status 0 and no line, so a line
// in another row comes from that row's change. The three ramp rows build on each other: a jump
// zone alone lacks a boost component, an empty Way lacks element 0, and a Way naming a marker at x
// = 40 has a target off the road. Names become test names, so they must be unique and hold only
// letters, digits and underscores.
const Case kCases[] = {
    {"clean", {}, 0, ""},
    {"broken_reference",
     {{"scenes/drive.json", R"("w1": "ui/w1")", R"("w1": "ui/w9")"}},
     1,
     R"(car: gameplay.w1: no object at "ui/w9")"},
    {"level_saved_shown",
     {{"scenes/drive.json", R"({"name": "level1", "active": false,)", R"({"name": "level1", "active": true,)"}},
     1,
     "level1: saved shown"},
    {"level_without_finish",
     {{"levels/one.json", std::string(kFinish) + ",", ""}},
     1,
     R"(level1: has no "Finish" zone)"},
    {"level_with_two_finishes",
     {{"levels/one.json", kFinish,
       with_finish(R"({"kind": "zone", "name": "finish2", "tag": "Finish", "at": [0, 2, 190], "size": [12, 4, 2]})")}},
     1,
     R"(level1: has 2 "Finish" zones)"},
    {"level_without_start_gate",
     {{"levels/one.json",
       R"({"kind": "zone", "name": "start_gate", "tag": "start", "at": [0, 2, 12], "size": [12, 4, 1]},)", ""}},
     1,
     "level1: has no start gate"},
    {"level_not_wired",
     {{"scenes/drive.json", R"(, "level30": "level30")", ""}},
     1,
     "car: car gameplay.level30 is not set: level 30 shows nothing"},
    {"ramp_and_nothing_to_carry_the_car",
     {{"levels/one.json", kFinish, with_finish(kJump)}},
     1,
     "level1/jump: a ramp, but no boost component"},
    {"ramp_without_landing_target",
     {{"levels/one.json", kFinish, with_finish(kJump)},
      {"scenes/drive.json", kCarComponents, std::string(kCarComponents) + R"({"type": "boost", "Way": []}, )"}},
     1,
     "level1/jump: a ramp without its landing target: car boost.Way[0] is not set",
     true},
    {"landing_target_off_the_road",
     {{"levels/one.json", kFinish,
       with_finish(std::string(kJump) + R"(, {"kind": "marker", "name": "land", "at": [40, 0.9, 130]})")},
      {"scenes/drive.json", kCarComponents,
       std::string(kCarComponents) + R"({"type": "boost", "Way": ["level1/land"]}, )"}},
     1,
     R"(level1/jump: its landing target "level1/land" is not over a road of level1)",
     true},
    {"coin_in_a_fail_zone",
     {{"levels/one.json", kFinish,
       with_finish(
           R"({"kind": "row", "name": "slick", "prefab": "coin", "from": [4, 0.6, 95], "to": [4, 0.6, 95], "count": 1})")}},
     1,
     R"(level1/slick/coin0: lies inside the fail zone "level1/oil")"},
    {"coin_out_of_reach",
     {{"levels/one.json", kFinish,
       with_finish(
           R"({"kind": "row", "name": "high", "prefab": "coin", "from": [0, 9, 70], "to": [0, 9, 70], "count": 1})")}},
     1,
     "level1/high/coin0: out of the car's reach"},
    {"intro_flight_without_waypoints",
     {{"scenes/drive.json", R"("Way": ["intro/w0", "intro/w1"])", R"("Way": [])"}},
     1,
     "intro: an intro flight without waypoints"},
    {"tag_no_component_handles",
     {{"levels/one.json", kFinish,
       with_finish(R"({"kind": "box", "name": "sign", "tag": "finish", "at": [9, 2, 170], "size": [1, 4, 1]})")}},
     1,
     R"(level1/sign: tag "finish" is handled by no component ("Finish"?))"},
    {"police_zone_without_its_police_car",
     {{"scenes/drive.json", R"("policecar2": "police/p2", )", ""}},
     1,
     "level1/police_zone: a police zone without its police car: car gameplay has no policecar2"},
    {"police_car_that_cannot_drive",
     {{"scenes/drive.json",
       R"({"name": "p3", "tag": "policecar", "active": false, "components": [{"type": "Rigidbody", "mass": 1000}, {"type": "policeforce"}]})",
       R"({"name": "p3", "tag": "policecar", "active": false, "components": [{"type": "Rigidbody", "mass": 1000}]})"}},
     1,
     R"(level1/police_zone: its police car "police/p3" cannot drive)"},
    {"two_objects_of_one_path",
     {{"scenes/drive.json", R"({"name": "w1"}, {"name": "w2"})", R"({"name": "w1"}, {"name": "w1"}, {"name": "w2"})"}},
     1,
     "ui/w1: two objects share this path"},
    {"faulty_level_no_scene_uses", {}, 1, R"(levels/spare.json: pieces[0]: width: expected a number above 0)"},
    {"scene_file_that_is_not_json", {{"scenes/drive.json", R"("sky": "day",)", R"("sky": "day",,)"}}, 2, ""},
    {"listed_scene_that_is_missing", {{"scenes/scenes.json", R"(["drive"])", R"(["drive", "gone"])"}}, 2, ""},
};

class Fault : public ::testing::TestWithParam<Case> {};

TEST_P(Fault, IsOneLineAndItsExitStatus) {
  const Case& c = GetParam();
  // Asks the registry linked into this test, not the program being run, and skips before any
  // folder is made, so there is nothing to clean up.
  if (c.needs_landing_targets) {
    const sd::TypeInfo* boost = sd::Registry::instance().find("boost");
    if (!boost || !boost->field("Way")) GTEST_SKIP() << "the boost component carries no landing targets yet";
  }
  const fs::path dir = sdtest::fresh_test_dir("sd-check-");
  const fs::path assets = dir / "assets";
  fs::copy(kFixture, assets, fs::copy_options::recursive);
  // The one row that adds a file instead of editing one, picked by its name: renaming the row also
  // means changing this string. The level is named by no scene, and its width of 0 is the fault.
  if (std::string(c.name) == "faulty_level_no_scene_uses")
    std::ofstream(assets / "levels" / "spare.json")
        << R"({"pieces": [{"kind": "road", "points": [[0, 0, 0], [0, 0, 9]], "width": 0}]})";
  for (const Edit& e : c.edits) {
    // Read again for each edit, so a second edit of the same file would build on the first.
    std::string text = sdtest::slurp(assets / e.file);
    const auto at = text.find(e.from);
    // Stops a row whose text has gone from the fixture; replace() at npos would throw instead of
    // saying which text is absent.
    ASSERT_NE(at, std::string::npos) << e.file << " holds no " << e.from;
    text.replace(at, e.from.size(), e.to);
    // The temporary stream closes at the end of this statement, so the edited file is complete
    // before the program starts.
    std::ofstream(assets / e.file, std::ios::trunc) << text;
  }
  const sdtest::Outcome r = check(assets.string(), dir);
  EXPECT_EQ(r.status, c.status) << r.out << r.err;
  const std::vector<std::string> lines = lines_of(r.out);
  // Shared by the clean row and the status 2 rows: standard output carries findings only, so it
  // must be empty for both.
  if (std::string(c.finding).empty()) {
    EXPECT_TRUE(lines.empty()) << r.out;
  } else {
    // An assertion rather than an expectation, because lines[0] is read next. Exactly one line
    // also shows that a single fault sets off no follow-on findings.
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_NE(lines[0].find(c.finding), std::string::npos) << lines[0];
  }
  if (c.status == 2) {
    EXPECT_NE(r.err.find(assets.string()), std::string::npos) << "names the file: " << r.err;
  }
  // Reached even after a failed expectation; a failed assertion returns earlier and leaves the
  // copied assets on disk.
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(All, Fault, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
