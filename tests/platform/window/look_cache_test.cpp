// The renderer keeps each material's look between frames: a material the game changes while
// it runs (the mode menu swaps textures of shared materials) must look changed at once.

#include <gtest/gtest.h>

#include "platform/core/asset_library.h"
#include "platform/scene/json_io.h"
#include "platform/window/gl_textures.h"
#include "platform/window/look_cache.h"
#include "tests/support/test_world.h"

namespace {

sd::Value::Object props(const std::string& json) {
  sd::Value v;
  std::string err;
  EXPECT_TRUE(sd::parse_json(json, "test", v, err)) << err;
  return v.as_object();
}

TEST(LookCache, AMaterialChangedWhileTheGameRunsLooksChangedAtTheNextFrame) {
  sdtest::TestWorld w;
  sd::window::TextureCache textures;  // no texture is named, so no GL is needed
  sd::window::LookCache looks;
  sd::Asset& m = w->assets().add({"material", "paint", props(R"({"color": "#ff0000", "tiling": 2})")});
  unsigned frame = 1;
  auto look = [&] { return looks.of(*w, textures, m, frame++).look; };

  EXPECT_EQ(look().color, (sd::Color{1, 0, 0, 1}));
  EXPECT_EQ(look().tiling_u, 2) << "read once, kept";

  m.set("color", sd::Value(std::string("#00ff00")));
  EXPECT_EQ(look().color, (sd::Color{0, 1, 0, 1})) << "changed through set()";

  sd::Asset& again = w->assets().add({"material", "paint", props(R"({"color": "#0000ff", "unlit": true})")});
  ASSERT_EQ(&again, &m) << "a replaced asset keeps its address";
  const auto replaced = look();
  EXPECT_EQ(replaced.color, (sd::Color{0, 0, 1, 1})) << "replaced in the library";
  EXPECT_TRUE(replaced.unlit);
  EXPECT_EQ(replaced.tiling_u, 1) << "nothing kept from the old props";
}

}  // namespace
