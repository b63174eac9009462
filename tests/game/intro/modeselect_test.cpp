// The driving scene's dressing: the chosen car and its companion, the mode's objects and the
// map's textures on the two shared materials.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/menu/mainmanu.h"
#include "platform/core/asset_library.h"
#include "platform/scene/scene_loader.h"
#include "tests/support/test_world.h"

namespace {

// Starts a small driving scene with different car, mode and map choices and checks what its first
// frame shows, hides and paints. The choices travel through the shared mainmanu fields, which
// start_scene sets after loading and before the test takes its step. Scene objects are rebuilt at
// each load, but the materials belong to the world's asset library and outlive the scene, so a
// texture set by one start is still there at the next.
std::string fixture() {
  std::ifstream in(std::string(SD_FIXTURES_DIR) + "/intro/dressing.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Dressing : public ::testing::Test {
 protected:
  Dressing() {
    // The textures are registered first so that each name a map can choose exists in the library
    // before a scene is dressed.
    for (const char* t : {"plain_ground", "plain_hills", "grass_ground", "grass_hills", "sand_ground", "sand_hills",
                          "snow_ground", "snow_hills"})
      w->assets().add({"texture", t, {}});
    add_material("ground", "plain_ground");
    add_material("hills", "plain_hills");
    // The source ignores the requested name and builds the same fixture each time, so a second
    // load gives fresh objects without touching the assets.
    w->set_scene_source([](sd::World& world, const std::string&) {
      return sd::build_scene_text(world, "dressing.json", fixture());
    });
  }
  // Also used in the middle of a test to put a material back to its plain texture, which relies on
  // a second add under the same name taking the place of the first.
  void add_material(const char* name, const char* texture) {
    sd::Asset m{"material", name, {}};
    m.set("texture", sd::Value(std::string(texture)));
    w->assets().add(std::move(m));
  }
  // A driving-scene start with these choices; the dressing runs in the first frame.
  void start_scene(int forcar, int formod, int f_mod) {
    // The load comes before the assignments, so the choices set here are the ones the first frame
    // reads.
    ASSERT_TRUE(w->load_scene_now("dressing"));
    game::mainmanu::forcar = forcar;
    game::mainmanu::formod = formod;
    game::mainmanu::f_mod = f_mod;
  }
  bool shown(const std::string& path) { return w.object(path).active_self(); }
  std::string texture(const char* material) {
    const sd::Value* t = w->assets().find("material", material)->get("texture");
    return t && t->is_string() ? t->as_string() : "";
  }

  sdtest::TestWorld w;
};

TEST_F(Dressing, ShowsTheChosenCarAndTheModesObjects) {
  struct Case {
    // Beyond the ordinary pairs, modes 0 and 3 match neither mode's objects, and cars 0 and 5
    // match no car, so all four cars must be hidden.
    int forcar, formod;
  } const cases[] = {{1, 1}, {4, 1}, {2, 2}, {3, 2}, {1, 0}, {3, 3}, {0, 1}, {5, 2}};
  for (const Case& c : cases) {
    for (bool saved : {false, true}) {  // how the scene left the companions
      SCOPED_TRACE("car " + std::to_string(c.forcar) + ", mode " + std::to_string(c.formod) +
                   (saved ? ", companions shown" : ", companions hidden"));
      start_scene(c.forcar, c.formod, 0);
      // The companions are forced to a known state before the first frame, so a companion the
      // dressing leaves alone can be told from one it sets.
      for (int i = 1; i <= 4; ++i) w.object("car" + std::to_string(i) + "/m").set_active(saved);
      w.step();
      for (int i = 1; i <= 4; ++i) {
        const std::string car = "car" + std::to_string(i);
        EXPECT_EQ(shown(car), i == c.forcar) << car;
        // Only the chosen car's companion is ever changed: hidden in mode 1, shown in mode 2. For
        // car 4 in mode 1 with the companions saved as shown, car4/m ends hidden and the other
        // three stay shown; in mode 0 all four keep the saved state.
        bool companion = saved;
        if (i == c.forcar && c.formod == 1) companion = false;
        if (i == c.forcar && c.formod == 2) companion = true;
        EXPECT_EQ(shown(car + "/m"), companion) << car;
      }
      EXPECT_EQ(shown("mode1"), c.formod == 1);
      EXPECT_EQ(shown("mode1/start_cam"), c.formod == 1);
      EXPECT_EQ(shown("mode2"), c.formod == 2);
      EXPECT_EQ(shown("cover"), c.formod != 1);  // shown as saved, hidden only in levels mode
    }
  }
}

TEST_F(Dressing, TheMapChoosesBothTexturesInEitherMode) {
  struct Case {
    int f_mod;
    const char* ground;
    const char* hills;
  } const cases[] = {
      {1, "grass_ground", "grass_hills"}, {2, "sand_ground", "sand_hills"}, {3, "snow_ground", "snow_hills"},
      {0, "plain_ground", "plain_hills"}, {4, "plain_ground", "plain_hills"},
  };
  for (int formod : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("mode " + std::to_string(formod) + ", map " + std::to_string(c.f_mod));
      // Both materials are reset for each case, otherwise map 0 would still show the snow textures
      // left by map 3.
      add_material("ground", "plain_ground");
      add_material("hills", "plain_hills");
      start_scene(1, formod, c.f_mod);
      w.step();
      EXPECT_EQ(texture("ground"), c.ground);
      EXPECT_EQ(texture("hills"), c.hills);
    }
  }
}

TEST_F(Dressing, TexturesCarryOverIntoTheNextDrivingScene) {
  start_scene(2, 2, 2);  // a desert race
  w.step();
  start_scene(2, 1, 2);  // then a level: the map choice stays
  w.step();
  EXPECT_TRUE(shown("mode1"));
  // This start chose map 2 again, so the sand could have been written anew; the last start, with
  // map 0, is the one that proves the materials keep their textures between scenes.
  EXPECT_EQ(texture("ground"), "sand_ground");
  EXPECT_EQ(texture("hills"), "sand_hills");

  start_scene(2, 1, 0);  // no map: the shared materials keep what the last start gave them
  w.step();
  EXPECT_EQ(texture("ground"), "sand_ground");
  EXPECT_EQ(texture("hills"), "sand_hills");
}

}  // namespace
