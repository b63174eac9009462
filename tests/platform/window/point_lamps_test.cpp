// Which point lights the renderer pays for: only those that shine and reach a drawn mesh; and
// a lamp's glass glowing with its light.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/render_components.h"
#include "platform/window/scene_view.h"
#include "tests/support/test_world.h"

namespace {

using sd::window::Box;
using sd::window::PointLamp;

// The extra fields are pasted in after the range, so they must begin with a comma. They may repeat
// "color" or "range"; the cases below count on the later value winning.
std::string lamp(const char* name, float x, const std::string& fields) {
  return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
         R"(, 0, 0], "components": [{"type": "Light", "kind": "point", "color": "#ff0000", "range": 5)" + fields + "}]}";
}

// A cube of half-extent h about c.
Box cube(sd::Vec3 c, float h) { return {c, {{h, 0, 0}, {0, h, 0}, {0, 0, h}}}; }

// A PointLamp carries no name, so each one is traced back to its object by exact position. Objects
// in a test must therefore stand at different places, or one lamp would yield two names. The names
// keep the order of lamps_in_reach, with the eye at the origin.
std::vector<std::string> picked(const std::string& objects, const std::vector<Box>& meshes, std::size_t max = 8) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [)" + objects + "]}");
  std::vector<std::string> out;
  for (const PointLamp& l : sd::window::lamps_in_reach(*w, meshes, {0, 0, 0}, max))
    for (sd::GameObject* o : w->objects_in_order())
      if (o->transform().position() == l.position) out.push_back(o->name());
  return out;
}

TEST(PointLamps, OnlyLightsThatShineOnSomeMeshCount) {
  // The cube's near face is at x = 9. With a range of 5, a lamp at 3.9 gets to 8.9 and misses,
  // while one at 4.1 gets to 9.1 and counts.
  const std::vector<Box> mesh_at_10{cube({10, 0, 0}, 1)};
  using Names = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string objects;
    Names want;
  } const cases[] = {
      {"on and in reach", lamp("a", 7, ""), Names{"a"}},
      {"intensity 0", lamp("a", 7, R"(, "intensity": 0)"), Names{}},
      {"a negative intensity", lamp("a", 7, R"(, "intensity": -1)"), Names{}},
      {"faded to nearly nothing", lamp("a", 7, R"(, "intensity": 0.001)"), Names{}},
      {"dim but visible", lamp("a", 7, R"(, "intensity": 0.01)"), Names{"a"}},
      {"black", lamp("a", 7, R"(, "color": "#000000")"), Names{}},
      {"range 0", lamp("a", 7, R"(, "range": 0)"), Names{}},
      {"out of reach: 5 short of the mesh's near face", lamp("a", 3.9f, ""), Names{}},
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
  // All three reach the mesh, and c at x = 8 is the closest to it. It is still the one dropped,
  // because nearness is measured from the eye.
  EXPECT_EQ(picked(lamp("a", 6, "") + "," + lamp("b", 7, "") + "," + lamp("c", 8, ""), mesh_at_10, 2), (Names{"a", "b"}))
      << "at most `max`, the nearest";
}

TEST(PointLamps, ColourTimesIntensityAndReach) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [)" + lamp("a", 0, R"(, "intensity": 0.5)") + "]}");
  // The lamp sits inside the cube, which counts as reached. Half intensity halves the red to 0.5
  // but leaves the range at 5.
  const auto lamps = sd::window::lamps_in_reach(*w, {cube({0, 0, 0}, 1)}, {}, 8);
  ASSERT_EQ(lamps.size(), 1u);
  EXPECT_FLOAT_EQ(lamps[0].color.r, 0.5f);
  EXPECT_FLOAT_EQ(lamps[0].color.g, 0);
  EXPECT_FLOAT_EQ(lamps[0].range, 5);
}

TEST(PointLamps, ReachIsToTheNearestPointOfTheMesh) {
  const PointLamp at_origin{{0, 0, 0}, 5, {1, 0, 0, 1}};
  // A box is its centre and three half-axes, which may be turned. The corner case is 3 away on
  // each axis, so its distance is the root of 27, about 5.2. The road's near end is at z = 153 -
  // 150 = 3, in reach although its centre is far off. An upright box drawn round the turned wall
  // would contain the lamp and wrongly report a hit.
  struct Case {
    const char* what;
    Box mesh;
    bool reached;
  } const cases[] = {
      {"a cube 4.9 away", cube({5.9f, 0, 0}, 1), true},
      {"a cube 5.1 away", cube({6.1f, 0, 0}, 1), false},
      {"a cube's corner 5.2 away", cube({3.3f, 3.3f, 3.3f}, 0.3f), false},
      // A road piece 300 long and 14 wide: its far end is near the lamp, its middle is not.
      {"the end of a long road piece", {{0, -0.5f, 153}, {{7, 0, 0}, {0, 0.5f, 0}, {0, 0, 150}}}, true},
      {"beside a long road piece", {{12.5f, -0.5f, 100}, {{7, 0, 0}, {0, 0.5f, 0}, {0, 0, 150}}}, false},
      // A wall turned 45 degrees, 2 thick and 20 long, across the way from the lamp: its face is
      // 7.07 - 1 away; the middle of the wall is the nearest point.
      {"a turned wall", {{5, 0, 5}, {{0.7071f, 0, 0.7071f}, {0, 1, 0}, {7.071f, 0, -7.071f}}}, false},
      {"a turned wall, nearer", {{4.2f, 0, 4.2f}, {{0.7071f, 0, 0.7071f}, {0, 1, 0}, {7.071f, 0, -7.071f}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sd::window::reaches(at_origin, c.mesh), c.reached);
  }
}

TEST(PointLamps, ALampsGlassGlowsWithItsLight) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [{"name": "lamp", "components": [
      {"type": "Light", "kind": "point", "color": "#0000ff", "intensity": 0},
      {"type": "MeshRenderer", "color": "#202020", "glow": "lamp"}]}]})");
  auto& light = w.component<sd::Light>("lamp");
  const auto& mesh = w.component<sd::MeshRenderer>("lamp");
  // The scene gives the glow as an object's name; loading turns it into a pointer to that object's
  // Light, so changes to the light below show through the mesh.
  ASSERT_EQ(mesh.glow, &light);
  const auto base = sd::window::material_look(mesh);
  // The colour moves from the base to the light's by the intensity, capped at 1. At 0.5 the blue
  // is halfway between base and 1; at 4 it is the same as at 1. A disabled light leaves the base
  // look, whatever its intensity.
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
    // The light has no red, so red fades towards 0 by the same share that blue rises.
    EXPECT_FLOAT_EQ(look.color.r, c.unlit ? base.color.r * (1 - std::min(1.0f, c.intensity)) : base.color.r);
    EXPECT_EQ(look.unlit, c.unlit);
  }
  EXPECT_EQ(sd::window::glow_look(base, nullptr).color, base.color);
}

}  // namespace

namespace {

using sd::window::PixelRect;
using sd::window::ViewFrame;

// The colour is plain white because only position and range matter to the rectangle.
PointLamp at(sd::Vec3 p, float range) { return {p, range, {1, 1, 1, 1}}; }

TEST(LampPixels, TheScreenRectOfEachLampsReach) {
  // A square view of 100 x 100 pixels, 90 degrees wide, from the origin along +z.
  const ViewFrame ahead{{0, 0, 0}, sd::Quat::identity(), 1, 1, 0.3f};
  // Edges are rounded outwards and the upper ones are exclusive: 50 - 12.9 gives 37 and 50 + 12.9
  // gives 63. For the lamp above and to the right, the tangent slopes are about 0.367 and 0.649,
  // so pixels 68.3 to 82.5 become 68 to 83. Within its range of the eye there are no tangents, and
  // the whole view is taken.
  struct Case {
    const char* what;
    ViewFrame view;
    std::vector<PointLamp> lamps;
    PixelRect want;
  } const cases[] = {
      // Tangents at asin(5 / 20): slopes of +-0.258, pixels 37 to 62.
      {"ahead", ahead, {at({0, 0, 20}, 5)}, {37, 37, 63, 63}},
      {"behind the eye", ahead, {at({0, 0, -20}, 5)}, {}},
      {"reaching the eye", ahead, {at({0, 0, 2}, 5)}, {0, 0, 100, 100}},
      {"off to the side", ahead, {at({100, 0, 20}, 5)}, {}},
      {"above, to the right", ahead, {at({20, 20, 40}, 5)}, {68, 68, 83, 83}},
      {"two: their union", ahead, {at({0, 0, 20}, 5), at({20, 20, 40}, 5)}, {37, 37, 83, 83}},
      {"none", ahead, {}, {}},
      {"a camera turned to +x", {{0, 0, 0}, sd::Quat::euler({0, 90, 0}), 1, 1, 0.3f}, {at({20, 0, 0}, 5)}, {37, 37, 63, 63}},
      {"a camera elsewhere", {{50, 0, 50}, sd::Quat::identity(), 1, 1, 0.3f}, {at({50, 0, 70}, 5)}, {37, 37, 63, 63}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PixelRect r = sd::window::lamp_pixels(c.view, c.lamps, 100, 100);
    // Any empty rectangle will do, so its corners are not compared.
    if (c.want.empty()) {
      EXPECT_TRUE(r.empty()) << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
    } else {
      EXPECT_EQ(r, c.want) << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
    }
  }
}

TEST(LampPixels, EveryPointOfTheSphereFallsInside) {
  // A wide 16:9 view turned and raised as a chase camera is.
  const ViewFrame view{{3, 4, -6}, sd::Quat::euler({12, 20, 0}), 0.974f, 1.732f, 0.3f};
  const PointLamp lamps[] = {at({2, 1.5f, 14}, 8), at({-10, 1, 30}, 12), at({9, 0, 6}, 4), at({30, 5, 60}, 3)};
  for (const PointLamp& l : lamps) {
    SCOPED_TRACE(l.position.x);
    const PixelRect r = sd::window::lamp_pixels(view, {l}, 1280, 720);
    ASSERT_FALSE(r.empty());
    int inside = 0, seen = 0;
    // Points every 15 degrees round the sphere, from 75 degrees below to 75 above; the poles are
    // left out.
    for (int i = 0; i < 24; ++i)
      for (int j = 1; j < 12; ++j) {
        const float az = static_cast<float>(i) * 15 * sd::math::kDegToRad, el = (static_cast<float>(j) * 15 - 90) * sd::math::kDegToRad;
        const sd::Vec3 p = l.position + sd::Vec3{std::cos(el) * std::cos(az), std::sin(el), std::cos(el) * std::sin(az)} * l.range;
        // Undoing the camera's place and turn puts the point in view space, where the division by
        // depth gives -1 to 1 across the screen. That division needs points in front of the eye,
        // as all four lamps' are.
        const sd::Vec3 c = view.rotation.inverse() * (p - view.eye);
        const float x = c.x / c.z * view.scale_x, y = c.y / c.z * view.scale_y;
        // The rectangle is cut to the screen, so points outside the view can't be expected in it.
        if (std::fabs(x) > 1 || std::fabs(y) > 1) continue;
        ++seen;
        const float px = (x * 0.5f + 0.5f) * 1280, py = (y * 0.5f + 0.5f) * 720;
        inside += px >= static_cast<float>(r.x0) && px <= static_cast<float>(r.x1) && py >= static_cast<float>(r.y0) &&
                  py <= static_cast<float>(r.y1);
      }
    // Without this, a lamp with no visible sample would pass the next check as 0 equals 0.
    EXPECT_GT(seen, 0);
    EXPECT_EQ(inside, seen);
    // And the rect is no wider than the sphere's own outline by more than a few pixels.
    const sd::Vec3 c = view.rotation.inverse() * (l.position - view.eye);
    // Twice the tangent of the sphere's half-angle, in pixels of a 640-wide half screen. For the
    // first lamp that is about 538, so a width below about 865 passes; the slack allows for the
    // stretch away from the middle of the view.
    const float outline = 2 * l.range / std::sqrt(c.sqr_length() - l.range * l.range) * view.scale_x * 640;
    EXPECT_LT(static_cast<float>(r.x1 - r.x0), outline * 1.6f + 4);
  }
}

}  // namespace
