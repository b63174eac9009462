// Level layouts: the input is written as levels/fuzz.json and expanded by a scene that names
// it, loaded the way the game loads a scene.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_support.h"

namespace {

sdfuzz::ReusedWorld g_world;
std::string g_layout_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string assets = sdfuzz::assets_with_own({"scenes", "levels"});
  g_layout_file = assets + "/levels/fuzz.json";
  sdfuzz::write_file(assets + "/scenes/scenes.json", R"({"scenes": ["level"]})");
  sdfuzz::write_file(assets + "/scenes/level.json", R"({"objects": [{"name": "level", "layout": "fuzz"}]})");
  g_world.assets_dir = assets;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sdfuzz::write_file(g_layout_file, {reinterpret_cast<const char*>(data), size});
  sdfuzz::expect_loads_or_says_why(g_world.get(), "level");
  return 0;
}
