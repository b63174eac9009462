// Which point lights the renderer pays for: only those that shine and reach a drawn mesh; and
// a lamp's glass glowing with its light.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/render_components.h"
#include "platform/window/scene_view.h"
#include "tests/support/test_world.h"

namespace {

using sd::window::Bounds;
using sd::window::PointLamp;

std::string lamp(const char* name, float x, const std::string& fields) {
  return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
         R"(, 0, 0], "components": [{"type": "Light", "kind": "point", "color": "#ff0000", "range": 5)" + fields + "}]}";
}

std::vector<std::string> picked(const std::string& objects, const std::vector<Bounds>& meshes, std::size_t max = 8) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [)" + objects + "]}");
  std::vector<std::string> out;
  for (const PointLamp& l : sd::window::lamps_in_reach(*w, meshes, {0, 0, 0}, max))
    for (sd::GameObject* o : w->objects_in_order())
      if (o->transform().position() == l.position) out.push_back(o->name());
  return out;
}

TEST(PointLamps, OnlyLightsThatShineOnSomeMeshCount) {
  const std::vector<Bounds> mesh_at_10{{{10, 0, 0}, 1}};
  using Names = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string objects;
    Names want;
  } const cases[] = {
      {"on and in reach", lamp("a", 7, ""), Names{"a"}},
      {"intensity 0", lamp("a", 7, R"(, "intensity": 0)"), Names{}},
      {"a negative intensity", lamp("a", 7, R"(, "intensity": -1)"), Names{}},
      {"black", lamp("a", 7, R"(, "color": "#000000")"), Names{}},
      {"range 0", lamp("a", 7, R"(, "range": 0)"), Names{}},
      {"out of reach: 5 plus the mesh's 1 short of it", lamp("a", 3.9f, ""), Names{}},
      {"just in reach", lamp("a", 4.1f, ""), Names{"a"}},
      {"disabled", lamp("a", 7, R"(, "enabled": false)"), Names{}},
      {"a directional light", R"({"name": "sun", "position": [10, 0, 0], "components": [{"type": "Light"}]})", Names{}},
      {"hidden", R"({"name": "box", "active": false, "children": [)" + lamp("a", 7, "") + "]}", Names{}},
      {"nearest to the eye first", lamp("far", 14, "") + "," + lamp("near", 6, ""), Names{"near", "far"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(picked(c.objects, mesh_at_10), c.want);
  }
  EXPECT_EQ(picked(lamp("a", 7, ""), {}), Names{}) << "no mesh at all";
  EXPECT_EQ(picked(lamp("a", 6, "") + "," + lamp("b", 7, "") + "," + lamp("c", 8, ""), mesh_at_10, 2), (Names{"a", "b"}))
      << "at most `max`, the nearest";
}

TEST(PointLamps, ColourTimesIntensityAndReach) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [)" + lamp("a", 0, R"(, "intensity": 0.5)") + "]}");
  const auto lamps = sd::window::lamps_in_reach(*w, {{{0, 0, 0}, 1}}, {}, 8);
  ASSERT_EQ(lamps.size(), 1u);
  EXPECT_FLOAT_EQ(lamps[0].color.r, 0.5f);
  EXPECT_FLOAT_EQ(lamps[0].color.g, 0);
  EXPECT_FLOAT_EQ(lamps[0].range, 5);
  EXPECT_TRUE(sd::window::reaches(lamps[0], {{5.9f, 0, 0}, 1}));
  EXPECT_FALSE(sd::window::reaches(lamps[0], {{6.1f, 0, 0}, 1}));
  EXPECT_FALSE(sd::window::reaches(lamps[0], {{0, 4.5f, 4.5f}, 0.3f}));
}

TEST(PointLamps, ALampsGlassGlowsWithItsLight) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [{"name": "lamp", "components": [
      {"type": "Light", "kind": "point", "color": "#0000ff", "intensity": 0},
      {"type": "MeshRenderer", "color": "#202020", "glow": "lamp"}]}]})");
  auto& light = w.component<sd::Light>("lamp");
  const auto& mesh = w.component<sd::MeshRenderer>("lamp");
  ASSERT_EQ(mesh.glow, &light);
  const auto base = sd::window::material_look(mesh);
  struct Case {
    float intensity;
    bool shown;
    float blue;
    bool unlit;
  } const cases[] = {{0, true, base.color.b, false}, {1, true, 1, true}, {0.5f, true, 0.5f * (base.color.b + 1), true},
                     {4, true, 1, true}, {1, false, base.color.b, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intensity);
    light.intensity = c.intensity;
    light.set_enabled(c.shown);
    const auto look = sd::window::glow_look(base, mesh.glow);
    EXPECT_FLOAT_EQ(look.color.b, c.blue);
    EXPECT_FLOAT_EQ(look.color.r, c.unlit ? base.color.r * (1 - std::min(1.0f, c.intensity)) : base.color.r);
    EXPECT_EQ(look.unlit, c.unlit);
  }
  EXPECT_EQ(sd::window::glow_look(base, nullptr).color, base.color);
}

}  // namespace
