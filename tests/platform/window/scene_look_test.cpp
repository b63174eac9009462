// What the renderer reads from the world: the main camera, materials, the sky, and the
// textures made from descriptions.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/render_components.h"
#include "platform/scene/json_io.h"
#include "platform/window/scene_view.h"
#include "platform/window/texture_gen.h"
#include "tests/support/test_world.h"

namespace {

// Builds an asset in memory, so no test here needs a file. A parse error is a non-fatal failure:
// the test is marked failed but goes on, and anything that is not a JSON object gives an asset
// with no fields, because as_object() is called only after is_object() holds.
sd::Asset asset(const char* kind, const std::string& json) {
  sd::Value v;
  std::string err;
  EXPECT_TRUE(sd::parse_json(json, "test", v, err)) << err;
  return sd::Asset{kind, "test", v.is_object() ? v.as_object() : sd::Value::Object{}};
}

// Each row is a small scene of its own, and the camera is checked by the name of the object it
// sits on. In every row with a losing camera of greater depth, that depth is 8 or 9, so a rule
// ignored by main_camera would let it win and change the name.
TEST(SceneView, TheMainViewIsTheShownEnabledScreenCameraWithTheHighestDepth) {
  struct Case {
    const char* what;
    const char* objects;
    const char* want;  // object name, "" for none
  };
  const Case cases[] = {
      {"highest depth", R"([{"name": "a", "components": [{"type": "Camera", "depth": 1}]},
                            {"name": "b", "components": [{"type": "Camera", "depth": 5}]},
                            {"name": "c", "components": [{"type": "Camera", "depth": 2}]}])", "b"},
      {"a tie goes to the first", R"([{"name": "a", "components": [{"type": "Camera"}]},
                                      {"name": "b", "components": [{"type": "Camera"}]}])", "a"},
      {"hidden and disabled ones do not count", R"([{"name": "a", "components": [{"type": "Camera", "depth": 1}]},
          {"name": "b", "active": false, "components": [{"type": "Camera", "depth": 9}]},
          {"name": "c", "components": [{"type": "Camera", "depth": 8, "enabled": false}]}])", "a"},
      {"a camera into a texture is not the main view", R"([{"name": "a", "components": [{"type": "Camera", "depth": 1}]},
          {"name": "map", "components": [{"type": "Camera", "depth": 9, "target_texture": "minimap"}]}])", "a"},
      {"no camera", R"([{"name": "a"}])", ""},
  };
  // The row holds only the object list, so it is wrapped into a whole scene here. A null camera
  // turns into the empty name, which is what the "no camera" row wants.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sdtest::TestWorld w;
    w.load_text(std::string(R"({"objects": )") + c.objects + "}");
    const sd::Camera* cam = sd::window::main_camera(*w);
    EXPECT_EQ(cam ? cam->game_object().name() : std::string(), c.want);
  }
}

// Covers where each look comes from: the renderer alone, a material asset, a sky of one colour, a
// sky of several colours, and no sky at all.
TEST(SceneView, MaterialsAndSkies) {
  sd::MeshRenderer plain;
  plain.color = {0.1f, 0.2f, 0.3f, 1};
  EXPECT_EQ(sd::window::material_look(plain).color, plain.color) << "no material: the renderer's own colour";

  // The last two hex digits are the alpha: 80 is 128, so 128 / 255, about 0.502. The asset is a
  // named local because the renderer keeps only its address, and it must still exist when
  // material_look reads it.
  sd::Asset road = asset("material", R"({"color": "#ff000080", "texture": "asphalt", "tiling": [2, 8], "unlit": true})");
  sd::MeshRenderer m;
  m.material = &road;
  const auto look = sd::window::material_look(m);
  EXPECT_FLOAT_EQ(look.color.r, 1);
  EXPECT_NEAR(look.color.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(look.texture, "asphalt");
  EXPECT_FLOAT_EQ(look.tiling_v, 8);
  EXPECT_TRUE(look.unlit);

  // A sky that gives just "color" has that one colour above, at and below the horizon.
  const sd::Asset flat = asset("sky", R"({"color": "#102030"})");
  const auto f = sd::window::sky_look(&flat);
  EXPECT_EQ(f.top, f.horizon);
  EXPECT_EQ(f.bottom, f.horizon);
  // No bottom colour is given here, so it has to be derived from the others. The horizon is white,
  // with red at 1, so comparing red alone shows the darkening. Fog is written as 0 and must come
  // back as 0, not be taken for a missing value.
  const sd::Asset day = asset("sky", R"({"top": "#0000ff", "horizon": "#ffffff", "fog": 0})");
  const auto d = sd::window::sky_look(&day);
  EXPECT_EQ(d.top, (sd::Color{0, 0, 1, 1}));
  EXPECT_LT(d.bottom.r, d.horizon.r) << "the ground below the horizon is darker";
  EXPECT_EQ(d.fog, 0);
  EXPECT_NE(sd::window::sky_look(nullptr).top, sd::window::sky_look(&flat).top) << "no sky: a default one";
}

// The RGBA of texel (x, y).
std::array<int, 4> texel(const sd::window::TexturePixels& t, int x, int y) {
  // Rows follow one another with four bytes a texel, so in a texture 8 wide texel (5, 0) starts at
  // byte 20 and (0, 1) at byte 32. The numbers are widened before multiplying. Nothing is
  // bounds-checked: a probe must lie inside the size its description gives.
  const auto* p = &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Each description is probed at a few texels on both sides of an edge, which pins down cell size,
// direction and colour order without comparing whole images.
TEST(TextureGen, PatternsFromDescriptions) {
  using T = std::array<int, 4>;
  const T black{0, 0, 0, 255}, white{255, 255, 255, 255};
  struct Probe {
    int x, y;
    T want;
  };
  struct Case {
    const char* json;
    std::vector<Probe> probes;
  };
  // Checker: 8 texels in 2 cells is 4 a cell, so (5, 0) is in cell (1, 0), an odd sum, hence the
  // second colour. Stripes run along v unless told otherwise: 8 rows in 4 cells makes row 2 white
  // and row 4 black again. Lines give centre and width as fractions, so 0.5 and 0.1 cover columns
  // 45 to 54; a third number breaks the line up, painted at row 10 and not at row 30. Gradient
  // samples at texel centres: 0.25 * 255 rounds to 64, 0.75 * 255 to 191.
  const Case cases[] = {
      {R"({"pattern": "checker", "size": 8, "cells": 2, "colors": ["#000000", "#ffffff"]})",
       {{0, 0, black}, {5, 0, white}, {0, 5, white}, {5, 5, black}}},
      {R"({"pattern": "stripes", "size": [4, 8], "cells": 4, "colors": ["#000000", "#ffffff"]})",
       {{0, 0, black}, {3, 1, black}, {0, 2, white}, {0, 4, black}}},
      {R"({"pattern": "stripes", "direction": "u", "size": 8, "cells": 2, "colors": ["#000000", "#ffffff"]})",
       {{0, 7, black}, {7, 0, white}}},
      {R"({"pattern": "lines", "size": 100, "colors": ["#000000", "#ffffff"], "lines": [[0.5, 0.1], [0.05, 0.04, 0.5]]})",
       {{50, 10, white}, {20, 10, black}, {3, 10, white}, {3, 30, black}}},
      {R"({"pattern": "gradient", "size": 2, "colors": ["#000000", "#ffffff"]})", {{0, 0, {64, 64, 64, 255}}, {0, 1, {191, 191, 191, 255}}}},
      {R"({"color": "#ff000080"})", {{0, 0, {255, 0, 0, 128}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto t = sd::window::generate_texture(asset("texture", c.json));
    EXPECT_TRUE(t.error.empty()) << t.error;
    for (const Probe& p : c.probes) EXPECT_EQ(texel(t, p.x, p.y), p.want) << "at " << p.x << "," << p.y;
  }
}

// A size is clamped to 1 at the bottom and 1024 at the top, and is 64 when absent. Faults are an
// unknown pattern, a colour that is not hex, a size that is not a number and a line that is not a
// list. Each sets the error yet still yields width * height * 4 bytes.
TEST(TextureGen, SizesAreBoundedAndFaultsNamed) {
  EXPECT_EQ(sd::window::generate_texture(asset("texture", R"({"size": 99999})")).width, 1024);
  EXPECT_EQ(sd::window::generate_texture(asset("texture", R"({"size": 0})")).height, 1);
  EXPECT_EQ(sd::window::generate_texture(asset("texture", "{}")).width, 64);
  for (const char* bad : {R"({"pattern": "plaid"})", R"({"color": "red"})", R"({"size": "big"})", R"({"pattern": "lines", "lines": [3]})"}) {
    const auto t = sd::window::generate_texture(asset("texture", bad));
    EXPECT_FALSE(t.error.empty()) << bad;
    EXPECT_EQ(t.rgba.size(), static_cast<std::size_t>(t.width * t.height * 4)) << "still a whole texture";
  }
}

}  // namespace

namespace {

// A camera at the origin looking along +z (60 degrees up and down, 16:9, 0.3 to 100 m): the
// view-projection matrix as the renderer builds it, column-major.
std::vector<float> forward_view() {
  // Half of the 60 degrees gives f = 1 / tan(30), about 1.732, and f / aspect is about 0.974. At
  // 10 m ahead the view therefore reaches 10 / 0.974, about 10.26 m, to each side.
  const float f = 1 / std::tan(30.0f * 3.14159265f / 180), aspect = 16.0f / 9, n = 0.3f, far = 100;
  // The 1 in the third column makes clip w equal to z, the distance ahead. With the last column,
  // depth over w is -1 at 0.3 m and +1 at 100 m.
  return {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + n) / (far - n), 1, 0, 0, -2 * far * n / (far - n), 0};
}

TEST(SceneView, WhatTheCameraCannotSeeIsLeftOut) {
  struct Case {
    const char* what;
    sd::window::Box box;
    bool out;
  };
  // A box is its centre and three half-axis vectors, so a turned box can be written too, like the
  // long wall below.
  auto cube = [](float x, float y, float z, float half) {
    return sd::window::Box{{x, y, z}, {{half, 0, 0}, {0, half, 0}, {0, 0, half}}};
  };
  // The left-edge rows sit close to the limit: the cube at -10.5 reaches in to -9.5, inside the
  // 10.26 m at its centre's depth, while the one at -12.5 reaches only -11.5, and even at its far
  // face, z = 11, the view ends at about 11.29. The wall's centre is out of view, but its far end
  // at (25, 30) is in it, so a test of the centre alone would drop it.
  const Case cases[] = {
      {"ahead", cube(0, 0, 10, 1), false},
      {"behind the eye", cube(0, 0, -10, 1), true},
      {"far to the left", cube(-50, 0, 10, 1), true},
      {"across the left edge", cube(-10.5f, 0, 10, 1), false},
      {"just beyond the left edge", cube(-12.5f, 0, 10, 1), true},
      {"high above", cube(0, 40, 10, 1), true},
      {"beyond the far plane", cube(0, 0, 150, 1), true},
      {"a ground the eye stands over", {{0, -2, 0}, {{1500, 0, 0}, {0, 0.5f, 0}, {0, 0, 1500}}}, false},
      {"a long wall from beside the eye across the view", {{-5, 0, 0}, {{0.3f, 0, -0.3f}, {0, 2, 0}, {30, 0, 30}}}, false},
  };
  const auto m = forward_view();
  const auto view = sd::window::frustum_of(m.data());
  for (const Case& c : cases) EXPECT_EQ(sd::window::outside(view, c.box), c.out) << c.what;
}

}  // namespace

namespace {

// Takes full sizes and halves them: a road piece 120 m long gets a half axis of 60.
sd::window::Box box_of(sd::Vec3 centre, sd::Vec3 size) {
  return {centre, {{size.x / 2, 0, 0}, {0, size.y / 2, 0}, {0, 0, size.z / 2}}};
}

}  // namespace

// Near to far in bands; the ground under everything goes after all of them, while a long road
// piece the eye stands over keeps the band of its distance.
TEST(SceneView, DrawBandsGoNearToFarWithTheGroundLast) {
  struct Case {
    const char* what;
    sd::window::Box box;
    sd::Vec3 eye;
    int band;
  };
  // Distance is from eye to box centre: about 6.3 m for the car, 40.2 and 100.1 for the walls,
  // 50.1 for the road piece. The ground's centre is some 700 m from the eye.
  const Case cases[] = {
      {"a car 6 m ahead", box_of({0, 0, 6}, {2, 1.5f, 4}), {0, 2, 0}, 0},
      {"a wall 40 m ahead", box_of({3, 0, 40}, {0.5f, 1, 10}), {0, 2, 0}, 1},
      {"a wall 100 m ahead", box_of({3, 0, 100}, {0.5f, 1, 10}), {0, 2, 0}, 3},
      {"a 120 m road piece under the eye", box_of({0, -0.5f, 50}, {12, 1, 120}), {0, 2, 0}, 2},
      {"the ground, 3 km across", box_of({0, -8.5f, 200}, {3000, 1, 3000}), {0, 2, 900}, sd::window::kBackdropBand},
  };
  for (const Case& c : cases) {
    // draw_band takes the squared distance, which saves a square root. Passing 40.2 instead of
    // 1613 would make the wall look as near as the car.
    const sd::Vec3 d = c.box.centre - c.eye;
    EXPECT_EQ(sd::window::draw_band(sd::dot(d, d), c.box), c.band) << c.what;
  }
}
