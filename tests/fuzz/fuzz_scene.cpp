// Scene files: the input is written as scenes/fuzz.json and loaded the way the game loads a
// scene, with the real library, prefabs and level layouts beside it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_support.h"

namespace {

sdfuzz::ReusedWorld g_world;
std::string g_scene_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string assets = sdfuzz::assets_with_own({"scenes"});
  g_scene_file = assets + "/scenes/fuzz.json";
  sdfuzz::write_file(assets + "/scenes/scenes.json", R"({"scenes": ["fuzz"]})");
  g_world.assets_dir = assets;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sdfuzz::write_file(g_scene_file, {reinterpret_cast<const char*>(data), size});
  sdfuzz::expect_loads_or_says_why(g_world.get(), "fuzz");
  return 0;
}
