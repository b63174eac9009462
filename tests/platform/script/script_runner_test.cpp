// The command language through the real program: results, exit status and messages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using sdtest::Outcome;
using sdtest::slurp;

// Each test gets a fresh folder for its script, data and captured output, removed afterwards.
// Calls to run inside one test share that folder, so a key saved by the first run is there for the
// second; several tests below rest on this.
class Program : public ::testing::Test {
 protected:
  void SetUp() override { dir = sdtest::fresh_test_dir("sd-script-"); }
  void TearDown() override { fs::remove_all(dir); }

  // Runs stuntdrive with `args`; `script`, when given, is written to a file passed as --script.
  Outcome run(const std::string& args, const std::string& script = "", bool headless = true) {
    std::string cmd = std::string(SD_STUNTDRIVE_BIN);
    // Only headless runs get a data folder here. Tests that pass false for headless must supply
    // all their flags in args.
    if (headless) cmd += " --headless --data-dir " + (dir / "data").string();
    if (!script.empty()) {
      // The temporary stream closes at the end of this statement, so the whole script is on disk
      // before the program starts. Each call overwrites the script of the one before.
      std::ofstream(dir / "s.sds") << script;
      cmd += " --script " + (dir / "s.sds").string();
    }
    // args goes in unquoted, so callers can use shell syntax in it, such as '' for an empty value
    // or </dev/null.
    return sdtest::run_captured(cmd + " " + args, dir);
  }
  std::string script_path() const { return (dir / "s.sds").string(); }

  fs::path dir;
};

struct Case {
  const char* what;
  const char* script;
  // In the rows below, 0 means that the script ran to its end, 3 that an expect or until did not
  // hold, and 2 that a line could not be used.
  int status;
  const char* out;  // a line standard output must hold ("" for none)
  const char* err;  // text standard error must hold, with FILE for the script's path
};

class Scripts : public Program, public ::testing::WithParamInterface<Case> {};

TEST_P(Scripts, RunWithTheirExitStatus) {
  const Case& c = GetParam();
  const Outcome r = run("", c.script);
  EXPECT_EQ(r.status, c.status) << r.err;
  // An empty out leaves the output unchecked; it does not demand silence.
  if (*c.out) {
    // The added newline ties the match to the end of a line, so extra text after the expected JSON
    // fails the test.
    EXPECT_NE(r.out.find(std::string(c.out) + "\n"), std::string::npos) << r.out;
  }
  std::string err = c.err;
  // The path is known only once the test's folder exists, so rows write FILE for it. Only the
  // first FILE is replaced, and the number after it is the script line, counted from 1.
  if (auto p = err.find("FILE"); p != std::string::npos) err.replace(p, 4, script_path());
  // Checked whatever the status: the row with the huge time scale exits with 0 and must still
  // print the physics message.
  if (!err.empty()) {
    EXPECT_NE(r.err.find(err), std::string::npos) << r.err;
  }
}

// The rows pin numbers as well as messages. wait 0.5 gives frame 30, so a second of unscaled time
// is 60 frames, and a further wait 1 at time scale 0 still adds 60 to reach 90. The range rows
// test different limits: 3000000000 passes 2147483647, the largest 32-bit integer; 1e39 fits a
// double but passes a float's limit of about 3.4e38; 1e999 passes even a double's limit of about
// 1.8e308, so the value cannot be read at all.
INSTANTIATE_TEST_SUITE_P(
    All, Scripts,
    ::testing::Values(
        Case{"get", "get scene\n", 0, R"({"get":"scene","value":"mainmanu"})", ""},
        Case{"class-level values start at zero", "get mainmanu.forcar\n", 0, R"({"get":"mainmanu.forcar","value":0})", ""},
        Case{"set then get", "set carplayer.distance 2.5\nget carplayer.distance\n", 0,
             R"({"get":"carplayer.distance","value":2.5})", ""},
        Case{"value read from another expression", "set mainmanu.forcar 4\nset mainmanu.levelno mainmanu.forcar\nget mainmanu.levelno\n",
             0, R"({"get":"mainmanu.levelno","value":4})", ""},
        Case{"wait runs frames of unscaled time", "wait 0.5\nexpect frame == 30\nset time_scale 0\nwait 1\nexpect frame == 90\n",
             0, "", ""},
        Case{"time stands still at scale 0", "set time_scale 0\nframes 10\nexpect time == 0\n", 0, "", ""},
        Case{"until that holds", "until frame >= 5 max 1\nexpect frame == 5\n", 0, "", ""},
        Case{"texts with spaces", "expect scene != \"main manu\"\n", 0, "", ""},
        Case{"near equality of arrays", "frames 1\nexpect tag:Untagged.position ~= [0.0001, 0, 0]\n", 0, "", ""},
        Case{"comments and blank lines", "# nothing\n\n   \nget frame # trailing\n", 0, R"({"get":"frame","value":0})", ""},
        Case{"dump", "frames 1\ndump\n", 0, "", ""},
        Case{"dump of a component", "frames 1\ndump SceneSwitch\n", 0, R"({"type":"SceneSwitch","enabled":true,"scene":"gameplay"})", ""},
        Case{"prefs", "pref set coins -7\nget prefs.coins\npref del coins\nget prefs.coins\n", 0,
             R"({"get":"prefs.coins","value":0})", ""},
        Case{"failed expect", "expect frame == 1\n", 3, "", "FILE:1: expected frame == 1, got 0"},
        Case{"failed until", "frames 1\nuntil frame >= 100 max 0.1\n", 3, "", "FILE:2: expected frame >= 100 within 0.1 s, got"},
        Case{"ordering texts", "expect scene < 3\n", 3, "", "FILE:1: expected scene < 3, cannot order a text and a number"},
        Case{"unknown command", "get frame\nfrobnicate now\n", 2, "", "FILE:2: unknown command \"frobnicate\""},
        Case{"bad frame count", "frames many\n", 2, "", "FILE:1: frames takes a whole number, got \"many\""},
        Case{"bad operator", "until frame => 3 max 1\n", 2, "", "FILE:1: unknown operator \"=>\""},
        Case{"missing max", "until frame >= 3\n", 2, "", "FILE:1: usage: until EXPR OP VALUE max SECONDS"},
        Case{"unclosed text", "expect scene == \"mainmanu\n", 2, "", "FILE:1: a text is missing its closing quote"},
        Case{"unknown name", "get nosuch.thing\n", 2, "", "FILE:1: unknown type or name \"nosuch\""},
        Case{"wrong value type", "set mainmanu.forcar \"two\"\n", 2, "", "FILE:1: mainmanu.forcar: expected an integer, got text"},
        Case{"read-only value", "set frame 3\n", 2, "", "FILE:1: \"frame\" cannot be set"},
        Case{"unknown handler", "call mainmanu.fly\n", 2, "", "FILE:1: mainmanu has no handler \"fly\""},
        Case{"no pedal in the scene", "frames 1\npedal gas on\n", 2, "", "FILE:2: "},
        Case{"nothing checked past a fault", "frobnicate\nget frame\n", 2, "", "FILE:1:"},
        Case{"pref value out of range", "pref set coins 3000000000\n", 2, "", "FILE:1: pref set takes a 32-bit integer"},
        Case{"pref value far out of range", "pref set coins 1e65\n", 2, "", "FILE:1: pref set takes a 32-bit integer, got \"1e65\""},
        Case{"handler argument out of range", "call levelimglock.unlock 99999999999\n", 2, "",
             "FILE:1: call takes a 32-bit integer argument, got \"99999999999\""},
        Case{"frame count beyond any integer", "frames 4.4e34\n", 2, "", "FILE:1: frames takes a whole number, got \"4.4e34\""},
        Case{"wait for ever", "wait inf\n", 2, "", "FILE:1: wait takes seconds, got \"inf\""},
        Case{"wait beyond a double", "wait 1e999\n", 2, "", "FILE:1: wait takes seconds, got \"1e999\""},
        Case{"wait not a number", "wait nan\n", 2, "", "FILE:1: wait takes seconds, got \"nan\""},
        Case{"until with no end", "until frame < 0 max inf\n", 2, "", "FILE:1: max takes seconds, got \"inf\""},
        Case{"until max not a number", "until frame < 0 max nan\n", 2, "", "FILE:1: max takes seconds, got \"nan\""},
        Case{"value beyond a double", "set mainmanu.forcar 1e999\n", 2, "",
             "FILE:1: cannot read the value 1e999 (the number 1e999 is out of range)"},
        Case{"array element beyond a double", "frames 1\nset tag:Untagged.position [0,6e727,0]\n", 2, "",
             "FILE:2: cannot read the value [0,6e727,0] (the number 6e727 is out of range)"},
        Case{"position beyond a float", "frames 1\nset tag:Untagged.position [1e39,0,0]\n", 2, "",
             "FILE:2: tag:Untagged.position: expected a number within a float's range, got 1e+39"},
        Case{"time scale beyond a float", "set time_scale 1e39\n", 2, "",
             "FILE:1: time_scale: expected a number within a float's range, got 1e+39"},
        Case{"a huge time scale still runs its frames", "set time_scale 1e38\nframes 3\nexpect frame == 3\n", 0, "",
             "physics: a frame runs at most 100 steps"},
        Case{"indexed read of a computed array", "frames 1\nset tag:Untagged.position [1.5, 2, 3]\nget tag:Untagged.position[0]\n",
             0, R"({"get":"tag:Untagged.position[0]","value":1.5})", ""}),
    [](const ::testing::TestParamInfo<Case>& p) {
      // GoogleTest needs these names to be unique and made of letters, digits and underscores, so
      // "read-only value" becomes read_only_value. Two rows whose texts differ only in punctuation
      // would clash.
      std::string n;
      for (const char* c = p.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return n;
    });

TEST_F(Program, AnUnusableScriptRunsNothing) {
  const Outcome r = run("", "pref set coins 5\nfrobnicate\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(run("", "get prefs.coins\n").out, "{\"get\":\"prefs.coins\",\"value\":0}\n");
}

TEST_F(Program, SavedKeysOutliveTheProcess) {
  ASSERT_EQ(run("", "pref set levels 31\nframes 1\n").status, 0);
  // A second process answers here, so the 31 must have come from the data folder and not from
  // memory.
  EXPECT_EQ(run("", "get prefs.levels\n").out, "{\"get\":\"prefs.levels\",\"value\":31}\n");
}

TEST_F(Program, DumpListsEveryClassLevelValueAndKey) {
  const Outcome r = run("", "pref set coins 9\nframes 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Each part is looked for by itself, so the order of the dump is left open. mainmanu.forcar is 1
  // after two frames, though it reads 0 before the first, and the prefs part pins the whole
  // object: RemoveAds is there although the script sets only coins.
  for (const char* part : {R"("scene":"mainmanu")", R"("frame":2)", R"("time_scale":1)", R"("volume":1)",
                           R"("mainmanu.forcar":1)", R"("gameplay.snd":false)", R"("carplayer.distance4":0)",
                           R"("prefs":{"RemoveAds":0,"coins":9})", R"("console":["No: 0"])"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part << " in " << r.out;
}

// Holds std::string where Case holds const char*, because some rows build their text at run time
// from the test's folder.
struct Flags {
  const char* what;
  std::string args;
  int status;
  std::string err;
};

TEST_F(Program, CommandLineFaultsAreOneLineAndStatusTwo) {
  fs::create_directories(dir / "ro");
  std::ofstream(dir / "plainfile") << "x";
  const Flags cases[] = {
      {"unknown flag", "--headless --warp 9", 2, "--warp (see --help)"},
      {"unreadable script", "--headless --script " + (dir / "absent.sds").string(), 2, "stuntdrive: cannot read the script"},
      {"zero frame time", "--headless --dt 0 --script -", 2, "--dt"},
      {"frame time not a number", "--headless --dt nan --script -", 2, "--dt: expected a finite number, got nan"},
      {"infinite frame time", "--headless --dt inf --script -", 2, "--dt: expected a finite number, got inf"},
      {"script that is a folder", "--headless --script " + dir.string(), 2, "--script: " + dir.string() + " is a folder"},
      {"empty script name", "--headless --script ''", 2, "--script: an empty value names nothing"},
      {"empty data folder", "--headless --data-dir '' --script -", 2, "--data-dir: an empty value names nothing"},
      {"data folder that is a file", "--headless --data-dir " + (dir / "plainfile").string() + " --script -", 2,
       (dir / "plainfile").string()},
  };
  for (const auto& c : cases) {
    // The empty standard input keeps a run that reads it from waiting for ever. The rows bring
    // their own flags, hence headless is false.
    const Outcome r = run(c.args + " </dev/null", "", false);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << ": " << r.err;
    // Exactly one newline, so a fault that printed nothing, or a usage text as well, would fail
    // here.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
  }
}

TEST_F(Program, HelpAndVersion) {
  EXPECT_EQ(run("--help", "", false).status, 0);
  EXPECT_NE(slurp(dir / "out").find("--headless"), std::string::npos);
  const Outcome v = run("--version", "", false);
  EXPECT_EQ(v.status, 0);
  // rfind from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(v.out.rfind("stuntdrive ", 0), 0u);
}

TEST_F(Program, ADamagedSaveIsMovedAsideAndTheGameStarts) {
  // An ofstream creates no folders, so the data folder must already exist at this point.
  std::ofstream(dir / "data" / "settings.db") << "this is not a database, it is a poem";
  const Outcome r = run("", "get prefs.coins\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find((dir / "data" / "settings.db").string()), std::string::npos) << r.err;
  bool kept = false;
  for (const auto& e : fs::directory_iterator(dir / "data"))
    if (e.path().filename().string().find("damaged") != std::string::npos)
      kept = slurp(e.path()) == "this is not a database, it is a poem";
  EXPECT_TRUE(kept);
}

}  // namespace

namespace {

TEST_F(Program, ScenesThatCannotLoadStopTheProgramBeforeTheScript) {
  // The fixture's scenes use a component only the unit tests have, so the program cannot load them.
  const Outcome r = run(std::string("--assets ") + SD_FIXTURES_DIR + "/scene", "frames 1\nget frame\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("scenes/good.json: hub: Linker: unknown component type"), std::string::npos) << r.err;
  // get frame would have printed a line, so empty output shows that the script never got that far.
  EXPECT_EQ(r.out, "");
}

TEST_F(Program, AValueNestedFiftyThousandDeepIsOneLine) {
  const Outcome r = run("", "set mainmanu.forcar " + std::string(50000, '[') + std::string(50000, ']') + "\n");
  EXPECT_EQ(r.status, 2);
  // An exact match: the message quotes the first 40 of the value's 100000 characters and then cuts
  // off, so the error stays short however long the value is.
  EXPECT_EQ(r.err, script_path() + ":1: cannot read the value " + std::string(40, '[') +
                       "... (values nest deeper than 256 levels)\n");
}

}  // namespace
