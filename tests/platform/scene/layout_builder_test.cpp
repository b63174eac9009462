// Level layouts: what each piece expands into, and a fault per bad piece naming file, piece
// and key.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/scene/json_io.h"
#include "platform/scene/layout_builder.h"

namespace {

sd::Value parse(const std::string& text) {
  sd::Value v;
  std::string error;
  EXPECT_TRUE(sd::parse_json(text, "test", v, error)) << error;
  return v;
}

sd::Value::Array build(const std::string& pieces, std::vector<std::string>& errors) {
  return sd::layout_objects(parse(R"({"pieces": [)" + pieces + "]}"), "levels/t.json", errors);
}

const sd::Value* child(const sd::Value& o, const std::string& name) {
  for (const sd::Value& c : o.find("children")->as_array())
    if (c.find("name")->as_string() == name) return &c;
  return nullptr;
}

float num(const sd::Value& o, const char* key, std::size_t i) {
  return static_cast<float>(o.find(key)->as_array()[i].as_number());
}

struct BadCase {
  const char* piece;
  const char* error;
};

class BadPiece : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPiece, IsOneLineNamingFilePieceAndKey) {
  std::vector<std::string> errors;
  build(std::string(R"({"kind": "marker", "at": [0, 0, 0]}, )") + GetParam().piece, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], std::string("levels/t.json: pieces[1]: ") + GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, BadPiece,
    ::testing::Values(BadCase{R"({"kind": "tree"})", R"(kind: unknown kind "tree")"},
                      BadCase{R"({"at": [0, 0, 0]})", "kind: missing"},
                      BadCase{R"({"kind": "box", "at": [0, 0, 0], "size": [1, 0, 1]})",
                              "size: every extent must be above 0"},
                      BadCase{R"({"kind": "zone", "at": [0, 0], "size": [1, 1, 1]})",
                              "at: expected [x, y, z] of finite numbers"},
                      BadCase{R"({"kind": "zone", "at": [0, 0, 0], "size": [1, 1, 1], "colour": "red"})",
                              "colour: unknown key"},
                      BadCase{R"({"kind": "road", "points": [[0, 0, 0]]})", "points: needs at least 2 points"},
                      BadCase{R"({"kind": "road", "points": [[0, 0, 0], [0, 0, 0]]})",
                              "points: points 0 and 1 are the same"},
                      BadCase{R"({"kind": "road", "points": [[0, 0, 0], [0, 0, 10], [0, 0, 0]]})",
                              "points: the road turns by more than 120 degrees at point 1"},
                      BadCase{R"({"kind": "road", "points": [[0, 0, 0], [0, 0, 10]], "walls": {"hight": 1}})",
                              "walls: hight: unknown key"},
                      BadCase{R"({"kind": "row", "prefab": "coin", "from": [0, 0, 0], "to": [0, 0, 9], "count": 2.5})",
                              "count: expected a whole number from 1 to 1000"},
                      BadCase{R"({"kind": "box", "name": "a/b", "at": [0, 0, 0], "size": [1, 1, 1]})",
                              "name: a name cannot hold '/'"},
                      BadCase{R"({"kind": "box", "at": [0, 1e9, 0], "size": [1, 1, 1]})",
                              "at: expected [x, y, z] of finite numbers"},
                      BadCase{R"({"kind": "prop", "at": [0, 0, 0]})", "prefab: missing"},
                      BadCase{R"({"kind": "prop", "prefab": "fire_barrel"})", "at: missing"},
                      BadCase{R"({"kind": "prop", "prefab": "fire_barrel", "at": [0, 0, 0], "count": 2})",
                              "count: unknown key"}),
    [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(Layout, ARoadIsBoxesWhoseTopsRunThroughItsPointsWithTaggedWalls) {
  std::vector<std::string> errors;
  const auto objects = build(R"({"kind": "road", "name": "road", "points": [[0, 0, 0], [0, 0, 40], [40, 0, 40]],
    "width": 10, "walls": {"height": 1, "tag": "sidecube"}})",
                             errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(objects.size(), 1u);
  const sd::Value& road = objects[0];
  const sd::Value* s0 = child(road, "s0");
  const sd::Value* s1 = child(road, "s1");
  ASSERT_TRUE(s0 && s1 && child(road, "l0") && child(road, "r1"));
  EXPECT_EQ(child(road, "l0")->find("tag")->as_string(), "sidecube");
  EXPECT_EQ(s0->find("tag"), nullptr);
  // The first piece runs along +z; its top at y 0. A right-angle bend: each piece reaches half
  // the width past the corner so the outer side leaves no gap.
  EXPECT_NEAR(num(*s0, "position", 1), -0.5f, 1e-4f);
  EXPECT_NEAR(num(*s0, "scale", 2), 45, 1e-3f);
  EXPECT_NEAR(num(*s0, "position", 2), 22.5f, 1e-3f);
  EXPECT_NEAR(num(*s1, "rotation", 1), 90, 1e-3f);
  EXPECT_NEAR(num(*s1, "position", 0), 17.5f, 1e-3f);
}

TEST(Layout, RowsAreEvenlySpacedPrefabCopiesAndZonesAreTriggers) {
  std::vector<std::string> errors;
  const auto objects = build(R"({"kind": "row", "name": "coins", "prefab": "coin", "from": [0, 1, 10], "to": [0, 1, 40], "count": 4},
    {"kind": "zone", "name": "goal", "tag": "Finish", "at": [0, 2, 50], "size": [10, 4, 2]})",
                             errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  const sd::Value& row = objects[0];
  ASSERT_EQ(row.find("children")->as_array().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const sd::Value* coin = child(row, "coin" + std::to_string(i));
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->find("prefab")->as_string(), "coin");
    EXPECT_NEAR(num(*coin, "position", 2), 10 + 10 * i, 1e-4f);
  }
  const sd::Value& zone = objects[1];
  EXPECT_EQ(zone.find("tag")->as_string(), "Finish");
  const sd::Value& collider = zone.find("components")->as_array()[0];
  EXPECT_EQ(collider.find("type")->as_string(), "BoxCollider");
  EXPECT_TRUE(collider.find("is_trigger")->as_bool());
  EXPECT_EQ(zone.find("components")->as_array().size(), 1u) << "no material: unseen";
}

TEST(Layout, APropIsOnePrefabCopyTurnedByItsYaw) {
  std::vector<std::string> errors;
  const auto objects = build(R"({"kind": "prop", "name": "barrel", "prefab": "fire_barrel", "at": [9, 0.5, 40], "yaw": 90},
    {"kind": "prop", "prefab": "magnet", "at": [0, 1, 20]})",
                             errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(objects.size(), 2u);
  const sd::Value& barrel = objects[0];
  EXPECT_EQ(barrel.find("name")->as_string(), "barrel");
  EXPECT_EQ(barrel.find("prefab")->as_string(), "fire_barrel");
  EXPECT_NEAR(num(barrel, "position", 0), 9, 1e-6f);
  EXPECT_NEAR(num(barrel, "position", 2), 40, 1e-6f);
  EXPECT_NEAR(num(barrel, "rotation", 1), 90, 1e-6f);
  EXPECT_EQ(objects[1].find("name")->as_string(), "prop1") << "named by its kind and place when unnamed";
  EXPECT_EQ(objects[1].find("rotation"), nullptr);
}

}  // namespace
