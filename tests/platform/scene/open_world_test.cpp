// A world is built from its parts; open_world reads them from an assets folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/open_world.h"
#include "platform/scene/registry.h"
#include "platform/store/settings_store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace {

// Settings are held in memory, so a test depends on nothing but the files it wrote to its own
// folder.
std::unique_ptr<sd::World> open(const sdtest::TempFolder& folder) {
  return sd::open_world(folder.path(), sd::SettingsStore::in_memory(), 0, false);
}

TEST(OpenWorld, ReadsTheLibraryTheSceneListAndTheScenes) {
  sdtest::TempFolder a("sd-assets");
  a.write("library/look.json", R"({"material": [{"name": "road", "color": "#808080"}]})");
  a.write("scenes/scenes.json", R"({"scenes": ["first", "second"]})");
  a.write("scenes/first.json", R"({"objects": [{"name": "hub"}]})");
  auto w = open(a);
  ASSERT_NE(w->assets().find("material", "road"), nullptr);
  EXPECT_EQ(w->scene_list(), (std::vector<std::string>{"first", "second"}));
  // Faults found while opening go to the console, so an empty one shows that all the files were
  // read without complaint.
  EXPECT_TRUE(w->console().lines().empty());
  ASSERT_TRUE(w->load_scene_now("first"));
  EXPECT_NE(w->find("hub"), nullptr);
}

// A name for the test, which must be letters, digits or underscores as it is used unchanged, then
// the file to write, relative to the assets folder, and its faulty text.
struct FolderFault {
  const char* name;
  const char* file;
  const char* text;
};

class OpenWorldFaults : public ::testing::TestWithParam<FolderFault> {};

TEST_P(OpenWorldFaults, AreTheConsolesFirstLineAndNameTheFile) {
  sdtest::TempFolder a("sd-assets");
  a.write("library/good.json", R"({"material": [{"name": "road"}]})");
  a.write("scenes/scenes.json", R"({"scenes": ["first"]})");
  // Written after the good files on purpose. For the scene list cases this replaces the good
  // scenes.json; for the asset cases it adds a second file beside good.json.
  a.write(GetParam().file, GetParam().text);
  auto w = open(a);
  ASSERT_FALSE(w->console().lines().empty());
  // A result of 0 from rfind with start position 0 means that the line begins with the file's full
  // path. The rest of the message is left open, as parser and content faults are worded
  // differently.
  EXPECT_EQ(w->console().lines().front().rfind(a.path(GetParam().file), 0), 0u) << w->console().lines().front();
  EXPECT_NE(w->assets().find("material", "road"), nullptr) << "a faulty file leaves the others alone";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OpenWorldFaults,
    ::testing::Values(FolderFault{"MalformedAssetFile", "library/bad.json", "{\"material\": ["},
                      FolderFault{"AssetWithoutName", "library/bad.json", R"({"material": [{"color": "#fff"}]})"},
                      FolderFault{"MalformedSceneList", "scenes/scenes.json", "{\"scenes\": "},
                      FolderFault{"SceneListOfNumbers", "scenes/scenes.json", R"({"scenes": [1]})"}),
    [](const ::testing::TestParamInfo<FolderFault>& p) { return std::string(p.param.name); });

// Builds a World directly, without open_world, so no assets or scene list are loaded even though a
// folder is given. Asking for a scene must then fail with a message instead of looking in that
// folder.
TEST(World, BuiltFromItsPartsReadsNoFiles) {
  sd::WorldParts parts;
  parts.assets_dir = SD_ASSETS_DIR;  // the real content is there, but nobody asked to read it
  parts.prefs = sd::SettingsStore::in_memory();
  parts.echo_console = false;
  sd::World w(std::move(parts));
  EXPECT_EQ(w.assets().size(), 0u);
  EXPECT_TRUE(w.scene_list().empty());
  std::vector<std::string> errors;
  EXPECT_FALSE(w.load_scene_now("mainmanu", &errors));
  EXPECT_EQ(errors, std::vector<std::string>{"no scene source to load \"mainmanu\" from"});
}

// A component whose value belongs to the class, so all worlds in the process share it. Registering
// it with f.shared is what lets a new world set it back.
class Counter : public sd::Component {
 public:
  static int total;
};
int Counter::total = 0;

SD_COMPONENT(Counter) { f.shared("total", &Counter::total); }

// The first world is still alive when the second is built, so it is the construction of a world,
// not the end of the old one, that clears the value. It also means that a second world disturbs
// the shared values of the first.
TEST(World, EachNewWorldStartsWithTheClassLevelValuesAtZero) {
  sdtest::TestWorld first;
  Counter::total = 7;
  sdtest::TestWorld second;
  EXPECT_EQ(Counter::total, 0);
}

}  // namespace
