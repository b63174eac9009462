// Scene files: what loads, and every fault reported as one line that names where it is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace {

// Has a field for each sort of value the scene tests bind: object, component and asset references,
// lists of them, and plain values. The defaults differ from what the tests expect, so a field that
// was not loaded is noticed.
class Linker : public sd::Component {
 public:
  sd::GameObject* must = nullptr;
  sd::GameObject* target = nullptr;
  Linker* peer = nullptr;
  std::vector<sd::GameObject*> list;
  sd::Asset* material = nullptr;
  std::vector<sd::Asset*> skies;
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string text;
  sd::Vec3 offset;
};

// The names here are the JSON keys and appear in the fault messages. A required reference must be
// given and not null; the others may be absent. The last argument of f.asset is the kind looked
// up, so a sky's name is refused where a material is wanted.
SD_COMPONENT(Linker) {
  f.required("must", &Linker::must);
  f.field("target", &Linker::target);
  f.field("peer", &Linker::peer);
  f.field("list", &Linker::list);
  f.asset("material", &Linker::material, "material");
  f.asset("skies", &Linker::skies, "sky");
  f.field("count", &Linker::count);
  f.field("speed", &Linker::speed);
  f.field("flag", &Linker::flag);
  f.field("text", &Linker::text);
  f.field("offset", &Linker::offset);
}

const std::string kAssets = std::string(SD_FIXTURES_DIR) + "/scene";
// Longer than a file name may be.
const std::string kLongName(300, 'n');
// The string must outlive the test cases, because a Fault keeps only a pointer to its characters.
// It also has to stand below kLongName, as the constants are initialised in the order written.
const std::string kLongPrefabScene = R"({"objects": [{"prefab": ")" + kLongName + R"(", "name": "g"}]})";
const std::string kLongLayoutScene = R"({"objects": [{"layout": ")" + kLongName + R"(", "name": "l"}]})";

TEST(SceneLoader, BuildsObjectsPrefabsReferencesAndAssets) {
  sdtest::TestWorld w(kAssets);
  ASSERT_TRUE(w->load_scene_now("good"));
  EXPECT_EQ(w->sky()->name, "night");

  auto& hub = w.component<Linker>("hub");
  // References are written as paths from the scene's root and end up as pointers to the live
  // objects, so comparing addresses shows that the very object was found and not a copy.
  EXPECT_EQ(hub.target, &w.object("row/coin2"));
  EXPECT_EQ(hub.peer, &w.component<Linker>("row/coin1"));
  ASSERT_EQ(hub.list.size(), 3u);
  EXPECT_EQ(hub.list[0], &w.object("row/coin1"));
  // An empty place in a list stays there as null, so the other elements keep their positions and
  // the size is still 3. Code that walks such a list must allow for null.
  EXPECT_EQ(hub.list[2], nullptr);
  ASSERT_EQ(hub.skies.size(), 2u);
  EXPECT_EQ(hub.skies[1]->name, "night");
  EXPECT_FLOAT_EQ(hub.speed, 2.5f);
  EXPECT_TRUE(hub.flag);
  EXPECT_EQ(hub.text, "hello");
  EXPECT_EQ(hub.offset, (sd::Vec3{0, 0, 1}));
  EXPECT_NEAR(w.object("hub").transform().forward().x, 1.0f, 1e-5f);  // yaw 90 faces +x

  // The prefab's own reference resolves inside each copy.
  auto& coin1 = w.component<Linker>("row/coin1");
  auto& coin2 = w.component<Linker>("row/coin2");
  // Both copies use the same path in the prefab yet point to different objects, because it is
  // looked up from the copy's own root.
  EXPECT_EQ(coin1.must, &w.object("row/coin1/shine"));
  EXPECT_EQ(coin2.must, &w.object("row/coin2/shine"));
  EXPECT_EQ(coin1.count, 20);
  // The override changes count and leaves the component's other fields alone: must, checked above,
  // and the material, checked next, are still set.
  EXPECT_EQ(coin2.count, 40);  // merged into the prefab's component
  EXPECT_EQ(coin2.material->name, "gold");
  EXPECT_EQ(w.object("row/coin1").tag(), "coin");
  // The first copy's child is untagged while the second's is "sparkle", so an override on one copy
  // does not leak into the prefab the other is made from.
  EXPECT_EQ(w.object("row/coin1/shine").tag(), "Untagged");
  EXPECT_EQ(w.object("row/coin2/shine").tag(), "sparkle");
  EXPECT_NE(w->find("row/coin2/extra"), nullptr);
  // w.object finds the object although it is switched off, so lookup by path covers inactive
  // objects too.
  EXPECT_FALSE(w.object("row/coin2").active_self());
  EXPECT_EQ(w.object("row/coin1/shine").transform().position(), (sd::Vec3{10, 1, 0}));
}

// The first member doubles as the test's name once its other characters are replaced, so it must
// be unique among the cases even after that.
struct Fault {
  const char* what;
  const char* scene;
  std::vector<std::string> lines;  // each expected line, in order
};

class SceneFaults : public ::testing::TestWithParam<Fault> {};

// Compares the full list of lines, so an extra, missing or reordered message fails. A scene with a
// fault must also hand back no objects and no roots, however much of it was well formed.
TEST_P(SceneFaults, ReportsEachFaultOnOneLine) {
  const Fault& f = GetParam();
  sdtest::TestWorld w(kAssets);
  // The text is built without a scene file; "test.json" is just the name put in front of the
  // messages. Prefabs and layouts are still read from kAssets.
  const sd::SceneBuild b = sd::build_scene_text(*w, "test.json", f.scene);
  EXPECT_EQ(b.errors, f.lines);
  EXPECT_TRUE(b.objects.empty());
  EXPECT_TRUE(b.roots.empty());
}

// Joins adjacent literals into a scene with one Linker whose required reference is already met, so
// the fault in body is the sole one. The body needs at least one member, as it follows a comma. It
// may give "must" again: the last value of a repeated key counts, which is how the null required
// reference case removes it.
#define OBJ(body) R"({"objects": [{"name": "a", "components": [{"type": "Linker", "must": "a", )" body "}]}]}"

// Faults in an object's own keys come before those in component fields, so in the last case b is
// reported ahead of a. The damaged prefab is used twice and referred to, yet gives one line. Line
// breaks in names are replaced one by one, so \r\n becomes two question marks and a message stays
// on one line.
INSTANTIATE_TEST_SUITE_P(
    All, SceneFaults,
    ::testing::Values(
        Fault{"unknown type", R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
              {"test.json: a: Nope: unknown component type"}},
        Fault{"unknown field", OBJ(R"("nope": 1)"), {"test.json: a: Linker.nope: unknown field"}},
        Fault{"text for an integer", OBJ(R"("count": "x")"),
              {"test.json: a: Linker.count: expected an integer, got text"}},
        Fault{"fraction for an integer", OBJ(R"("count": 1.5)"),
              {"test.json: a: Linker.count: expected a 32-bit integer, got 1.500000"}},
        Fault{"boolean for a number", OBJ(R"("speed": true)"),
              {"test.json: a: Linker.speed: expected a number, got boolean"}},
        Fault{"short vector", OBJ(R"("offset": [1, 2])"),
              {"test.json: a: Linker.offset: expected an array of 3 numbers, got array"}},
        Fault{"unresolved reference", OBJ(R"("target": "nowhere/else")"),
              {"test.json: a: Linker.target: no object at \"nowhere/else\""}},
        Fault{"object without the component", R"({"objects": [{"name": "a", "components": [
                  {"type": "Linker", "must": "a", "peer": "b"}]}, {"name": "b"}]})",
              {"test.json: a: Linker.peer: object \"b\" has no Linker"}},
        Fault{"bad element of a reference array", OBJ(R"("list": ["a", 7])"),
              {"test.json: a: Linker.list: element 1: expected an object path, got number"}},
        Fault{"missing required reference", R"({"objects": [{"name": "a", "components": [{"type": "Linker"}]}]})",
              {"test.json: a: Linker.must: a required reference is missing"}},
        Fault{"null required reference", OBJ(R"("target": null, "must": null)"),
              {"test.json: a: Linker.must: a required reference is missing"}},
        Fault{"unknown asset", OBJ(R"("material": "chrome")"),
              {"test.json: a: Linker.material: no material named \"chrome\""}},
        Fault{"asset of another kind", OBJ(R"("material": "day")"),
              {"test.json: a: Linker.material: no material named \"day\""}},
        Fault{"unknown object key", R"({"objects": [{"name": "a", "colour": "red"}]})",
              {"test.json: a: colour: unknown key"}},
        Fault{"line breaks in a name and a key", R"({"objects": [{"name": "a\nb", "col\r\nour": 1}]})",
              {"test.json: a?b: col??our: unknown key"}},
        Fault{"object without a name", R"({"objects": [{"name": "a", "children": [{"tag": "x"}]}]})",
              {"test.json: a/?: name: every object needs a name"}},
        Fault{"bad position", R"({"objects": [{"name": "a", "position": "up"}]})",
              {"test.json: a: position: expected an array of 3 numbers, got text"}},
        Fault{"position beyond a float", R"({"objects": [{"name": "a", "position": [0, 1e39, 0]}]})",
              {"test.json: a: position: expected a number within a float's range, got 1e+39"}},
        Fault{"float field beyond a float", OBJ(R"("speed": -4e38)"),
              {"test.json: a: Linker.speed: expected a number within a float's range, got -4e+38"}},
        Fault{"missing prefab", R"({"objects": [{"prefab": "ghost", "name": "g"}]})",
              {"test.json: g: prefab: no prefab \"ghost\" (" + kAssets + "/prefabs/ghost.json)"}},
        Fault{"prefab name too long for a file", kLongPrefabScene.c_str(),
              {"test.json: g: prefab: no prefab \"" + kLongName + "\" (" + kAssets + "/prefabs/" + kLongName + ".json)"}},
        Fault{"layout name too long for a file", kLongLayoutScene.c_str(),
              {"test.json: l: layout: no layout \"" + kLongName + "\" (" + kAssets + "/levels/" + kLongName + ".json)"}},
        Fault{"damaged prefab used twice and referred to", R"({"objects": [{"prefab": "damaged", "name": "x"},
                  {"prefab": "damaged", "name": "y"}, {"name": "a", "components": [{"type": "Linker", "must": "x"}]}]})",
              {kAssets + "/prefabs/damaged.json:1:28: the number 6e727 is out of range"}},
        Fault{"prefab that contains itself", R"({"objects": [{"prefab": "loop", "name": "l"}]})",
              {"test.json: l/loop/loop/loop/loop/loop/loop/loop/loop/loop/loop/loop/loop/loop/loop/loop/loop: prefab: prefabs nest too deep (a prefab that contains itself?)"}},
        Fault{"override of a missing child", R"({"objects": [{"prefab": "coin", "name": "c",
                  "overrides": {"glow": {"tag": "x"}}}]})",
              {"test.json: c: overrides: no child \"glow\" in the prefab"}},
        Fault{"unknown sky", R"({"sky": "dusk", "objects": []})", {"test.json: sky: no sky named \"dusk\""}},
        Fault{"malformed JSON", "{\"objects\": [\n  {\"name\": \"a\",\n    }\n]}",
              {"test.json:3:5: malformed JSON: syntax error while parsing object key - unexpected '}'; expected "
               "string literal"}},
        Fault{"every fault, not just the first", R"({"objects": [{"name": "a", "components": [
                  {"type": "Linker", "must": "a", "count": "x", "speed": "y"}]}, {"name": "b", "active": 1}]})",
              {"test.json: b: active: expected true or false, got number",
               "test.json: a: Linker.count: expected an integer, got text",
               "test.json: a: Linker.speed: expected a number, got text"}}),
    [](const ::testing::TestParamInfo<Fault>& p) {
      // Test names may hold only letters, digits and underscores, so "text for an integer" becomes
      // text_for_an_integer. The cast is needed because isalnum is undefined for a negative char.
      std::string n;
      for (const char* c = p.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return n;
    });

// Loads a good scene and then a faulty one, and checks that the name, the number of objects and
// the active state of the first are as before. The new scene must therefore be found good before
// the old one is taken down.
TEST(SceneLoader, AFaultyLoadLeavesTheCurrentSceneAlone) {
  sdtest::TestWorld w(kAssets);
  ASSERT_TRUE(w->load_scene_now("good"));
  const auto before = w->objects_in_order().size();
  std::vector<std::string> errors;
  EXPECT_FALSE(w->load_scene_now("broken", &errors));
  ASSERT_EQ(errors.size(), 1u);
  // Looks for part of the line rather than all of it, because the folder's path comes before the
  // file name.
  EXPECT_NE(errors[0].find("broken.json: a: Nope: unknown component type"), std::string::npos);
  EXPECT_EQ(w->active_scene_name(), "good");
  EXPECT_EQ(w->objects_in_order().size(), before);
  EXPECT_TRUE(w.object("hub").active_in_hierarchy());
}

// The file's full path stands where other faults name the object, since there is no scene yet to
// point into.
TEST(SceneLoader, AMissingSceneFileIsOneLine) {
  sdtest::TestWorld w(kAssets);
  std::vector<std::string> errors;
  EXPECT_FALSE(w->load_scene_now("absent", &errors));
  EXPECT_EQ(errors, std::vector<std::string>{kAssets + "/scenes/absent.json: cannot read the file"});
}

// Prefabs and layouts are kept parsed between loads: a file edited between two loads of the
// same scene, to a text of the same length or back again, loads as it is now.
TEST(SceneLoader, APrefabOrLayoutEditedBetweenLoadsLoadsAsItIsNow) {
  sdtest::TempFolder dir("sd-scene-edit");
  dir.write("scenes/s.json", R"({"objects": [{"name": "lamp", "prefab": "lamp"}, {"name": "track", "layout": "track"}]})");
  // Rewrites both files in full, whatever they held before, so it also serves to mend the damaged
  // layout at the end.
  const auto edit = [&](const char* tag, const char* marker) {
    dir.write("prefabs/lamp.json", std::string(R"({"name": "lamp", "tag": ")") + tag + R"("})");
    dir.write("levels/track.json", std::string(R"({"pieces": [{"kind": "marker", "name": ")") + marker +
                                       R"(", "at": [0, 0, 0]}]})");
  };
  // One world serves all the loads. A new one for each step would start with nothing kept and
  // would not test whether edits are noticed.
  sdtest::TestWorld w(dir.path());
  struct Step {
    const char* tag;
    const char* marker;
  };
  // "old" and "new" have the same length, as do "spawn" and "start", so comparing sizes would miss
  // the second step. The third goes back to the first text, so a result kept from the first load
  // must not hide that the file changed in between.
  for (const Step& s : {Step{"old", "spawn"}, Step{"new", "start"}, Step{"old", "spawn"}}) {
    SCOPED_TRACE(std::string(s.tag) + " " + s.marker);
    edit(s.tag, s.marker);
    std::vector<std::string> errors;
    // The message is evaluated only if the load fails, so errors.front() is not reached on the
    // empty list of a good load.
    ASSERT_TRUE(w->load_scene_now("s", &errors)) << errors.front();
    EXPECT_EQ(w.object("lamp").tag(), s.tag);
    EXPECT_NE(w->find(std::string("track/") + s.marker), nullptr);
  }
  // A layout damaged after a good load reports its fault, and loads again once mended.
  dir.write("levels/track.json", R"({"pieces": [)");
  // Starts an empty list for the damaged layout, so the count of one below is for this load alone.
  std::vector<std::string> errors;
  EXPECT_FALSE(w->load_scene_now("s", &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(dir.path("levels/track.json") + ":1:"), std::string::npos) << errors[0];
  edit("old", "spawn");
  // A failed load must not be remembered: the mended file loads in the same world without any step
  // to clear the fault.
  EXPECT_TRUE(w->load_scene_now("s"));
}

}  // namespace
