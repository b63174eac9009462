// Level layouts: what each piece expands into, and a fault per bad piece naming file, piece
// and key.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/json_io.h"
#include "platform/scene/layout_builder.h"

namespace {

// A parse failure is recorded without stopping the test, since a helper that returns a value
// cannot use ASSERT. The caller then gets whatever v holds, so look at this failure first when
// later checks fail as well.
sd::Value parse(const std::string& text) {
  sd::Value v;
  std::string error;
  EXPECT_TRUE(sd::parse_json(text, "test", v, error)) << error;
  return v;
}

// Takes the pieces as comma-separated JSON objects without the outer brackets and wraps them in a
// "pieces" array. Faults are added to errors, and the path given here is the prefix that BadPiece
// expects on its messages.
sd::Value::Array build(const std::string& pieces, std::vector<std::string>& errors) {
  return sd::layout_objects(parse(R"({"pieces": [)" + pieces + "]}"), "levels/t.json", errors);
}

// Returns the first direct child of that name, or null. The pointer leads into o, so o must
// outlive it, and o must have a "children" array, because the result of find is dereferenced
// unchecked.
const sd::Value* child(const sd::Value& o, const std::string& name) {
  for (const sd::Value& c : o.find("children")->as_array())
    if (c.find("name")->as_string() == name) return &c;
  return nullptr;
}

// Reads element i of an array member as a float, to match the float tolerances of the checks. The
// key must be there and hold more than i elements; callers test for optional keys such as
// "rotation" first.
float num(const sd::Value& o, const char* key, std::size_t i) {
  return static_cast<float>(o.find(key)->as_array()[i].as_number());
}

// One faulty piece as JSON, and the message expected for it without the file and index prefix,
// which the test adds.
struct BadCase {
  const char* piece;
  const char* error;
};

class BadPiece : public ::testing::TestWithParam<BadCase> {};

// A correct marker goes in front of the faulty piece, so the fault must be reported at index 1
// rather than 0. Expecting exactly one error also shows that the marker raises none and that one
// mistake does not set off further messages.
TEST_P(BadPiece, IsOneLineNamingFilePieceAndKey) {
  std::vector<std::string> errors;
  build(std::string(R"({"kind": "marker", "at": [0, 0, 0]}, )") + GetParam().piece, errors);
  // This has to be an ASSERT: with no errors, errors[0] below would read past the end of the
  // vector.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], std::string("levels/t.json: pieces[1]: ") + GetParam().error);
}

// Each piece has a single mistake, so its message is certain. The road there and back, from z 0 to
// 10 to 0, turns by 180 degrees and so passes the limit of 120. A coordinate of 1e9 is finite yet
// gets the same message as a malformed one. Tests are named by index, such as case0, so inserting
// a case in the middle renames those after it.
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
                              "count: unknown key"},
                      BadCase{R"({"kind": "road", "legs": [{"go": 10, "turn": 5}]})",
                              "legs[0]: expected one of go, turn, crest or gap"},
                      BadCase{R"({"kind": "road", "legs": [{"go": 10}, {"crest": 3}]})",
                              "legs[1]: length: a crest needs its length"},
                      BadCase{R"({"kind": "road", "legs": [{"go": -5}]})", "legs[0]: go: expected a number above 0"},
                      BadCase{R"({"kind": "road", "legs": [{"turn": 200, "radius": 20}]})",
                              "legs[0]: turn: at most 180 degrees a leg"},
                      BadCase{R"({"kind": "road", "legs": [{"go": 5, "bend": 3}]})", "legs[0]: bend: unknown key"},
                      BadCase{R"({"kind": "road", "legs": []})", "legs: expected an array of legs"},
                      BadCase{R"({"kind": "zone", "on": "road", "s": 3, "size": [1, 1, 1]})",
                              R"(on: no road "road" before this piece)"},
                      BadCase{R"({"kind": "zone", "at": [0, 0, 0], "s": 3, "size": [1, 1, 1]})", "s: unknown key"}),
    [](const auto& p) { return "case" + std::to_string(p.index); });

// Builds an L-shaped road, 40 m along +z and then 40 m along +x. Each stretch n should give a road
// box "s" + n, with walls "l" + n and "r" + n beside it.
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
  // The pointers are used without further tests below, so a missing box must end the test here.
  ASSERT_TRUE(s0 && s1 && child(road, "l0") && child(road, "r1"));
  EXPECT_EQ(child(road, "l0")->find("tag")->as_string(), "sidecube");
  // The tag given under "walls" belongs to the walls; the road surface itself stays untagged.
  EXPECT_EQ(s0->find("tag"), nullptr);
  // The first piece runs along +z; its top at y 0. A right-angle bend: each piece reaches half
  // the width past the corner so the outer side leaves no gap.
  EXPECT_NEAR(num(*s0, "position", 1), -0.5f, 1e-4f);
  // The stretch is 40 m long and reaches 5 m, half the width of 10, past the corner: 45 m. It runs
  // from z 0 to 45, so its centre in the next line is 22.5.
  EXPECT_NEAR(num(*s0, "scale", 2), 45, 1e-3f);
  EXPECT_NEAR(num(*s0, "position", 2), 22.5f, 1e-3f);
  EXPECT_NEAR(num(*s1, "rotation", 1), 90, 1e-3f);
  // The second stretch starts 5 m before the corner and ends at the last point, so it spans x -5
  // to 40 with its middle at 17.5. The road's open ends are not lengthened.
  EXPECT_NEAR(num(*s1, "position", 0), 17.5f, 1e-3f);
}

// Both ends of a row hold a copy. Four coins from z 10 to 40 leave three intervals of 30 / 3 = 10
// m, so they stand at 10, 20, 30 and 40.
TEST(Layout, RowsAreEvenlySpacedPrefabCopiesAndZonesAreTriggers) {
  std::vector<std::string> errors;
  const auto objects = build(R"({"kind": "row", "name": "coins", "prefab": "coin", "from": [0, 1, 10], "to": [0, 1, 40], "count": 4},
    {"kind": "zone", "name": "goal", "tag": "Finish", "at": [0, 2, 50], "size": [10, 4, 2]})",
                             errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  const sd::Value& row = objects[0];
  ASSERT_EQ(row.find("children")->as_array().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    // Copies are named after the prefab with a number from 0, not after the row, so the paths here
    // are coins/coin0 and so on.
    const sd::Value* coin = child(row, "coin" + std::to_string(i));
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->find("prefab")->as_string(), "coin");
    EXPECT_NEAR(num(*coin, "position", 2), 10 + 10 * i, 1e-4f);
  }
  const sd::Value& zone = objects[1];
  EXPECT_EQ(zone.find("tag")->as_string(), "Finish");
  // The collider is taken by position. The size check at the end shows that it is the zone's sole
  // component, so the order cannot matter while that check holds.
  const sd::Value& collider = zone.find("components")->as_array()[0];
  EXPECT_EQ(collider.find("type")->as_string(), "BoxCollider");
  EXPECT_TRUE(collider.find("is_trigger")->as_bool());
  EXPECT_EQ(zone.find("components")->as_array().size(), 1u) << "no material: unseen";
}

// Gives one prop with a name and a yaw and one with neither, to check both the values passed
// through and what is filled in or left out.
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
  // The number is the piece's index in the whole list, not a count of props by itself: the second
  // piece has index 1.
  EXPECT_EQ(objects[1].find("name")->as_string(), "prop1") << "named by its kind and place when unnamed";
  // Without a yaw the "rotation" key is left out rather than written as zeros, so readers of the
  // output must allow for its absence, as top_edge does.
  EXPECT_EQ(objects[1].find("rotation"), nullptr);
}

// The point at the middle of the top face's far (k = 1) or near (k = -1) edge of a road box.
sd::Vec3 top_edge(const sd::Value& box, float k) {
  const sd::Vec3 at{num(box, "position", 0), num(box, "position", 1), num(box, "position", 2)};
  sd::Vec3 euler;
  // An unturned box may have no "rotation"; euler then keeps its default value.
  if (box.find("rotation")) euler = {num(box, "rotation", 0), num(box, "rotation", 1), num(box, "rotation", 2)};
  const sd::Quat q = sd::Quat::euler(euler);
  // Position is the box's centre, so the top edge lies half the height along the box's own up and
  // half the length along its own forward. Turning both axes by q keeps the result right on slopes
  // and banked bends. For an unturned box 40 long centred at z 20, k = 1 gives z 40.
  return at + q * sd::Vec3::up() * (num(box, "scale", 1) * 0.5f) + q * sd::Vec3::forward() * (num(box, "scale", 2) * 0.5f * k);
}

// Collects the children whose names start with the given letter, in the order of the "children"
// array: 's' for road boxes, 'l' and 'r' for walls. The pointers lead into group, which must stay
// alive and unchanged while they are used.
std::vector<const sd::Value*> named(const sd::Value& group, char first) {
  std::vector<const sd::Value*> out;
  for (const sd::Value& c : group.find("children")->as_array())
    if (c.find("name")->as_string()[0] == first) out.push_back(&c);
  return out;
}

// Roads given by legs: where each leg leaves the road, and what its boxes are like.
TEST(Layout, ARoadByLegsEndsWhereItsLegsLead) {
  // Each road starts at the origin heading +z, since the cases give no "from", and its last box is
  // checked against the end worked out by hand.
  struct Case {
    const char* what;
    const char* legs;
    sd::Vec3 end;      // the top of the last box's far edge
    int boxes, walls;  // road boxes, and wall boxes on both sides together
  };
  // A right-angle bend takes 12 boxes of 7.5 degrees, and a crest of 60 m takes 12 of 5 m. A gap
  // adds distance but no box: 20 + 15 + 20 = 55 m in two boxes. The narrowing bridge has one box
  // for its first 10 m and six for the 30 m that change width; as those six have no walls, two
  // wall boxes remain.
  const Case cases[] = {
      {"a straight", R"([{"go": 40}])", {0, 0, 40}, 1, 2},
      {"a slope", R"([{"go": 40, "rise": 4}])", {0, 4, 40}, 1, 2},
      {"a right-angle bend to the right", R"([{"turn": 90, "radius": 20}])", {20, 0, 20}, 12, 24},
      {"a bend to the left, banked", R"([{"turn": -90, "radius": 20, "bank": 8}])", {-20, 0, 20}, 12, 24},
      {"a crest ends at its foot", R"([{"crest": 5, "length": 60}])", {0, 0, 60}, 12, 24},
      {"a gap with a drop: two runs", R"([{"go": 20}, {"gap": 15, "drop": 3}, {"go": 20}])", {0, -3, 55}, 2, 4},
      {"a narrowing bridge without walls", R"([{"go": 10}, {"go": 30, "width": 6, "walls": false}])", {0, 0, 40}, 7, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    const auto objects = build(std::string(R"({"kind": "road", "name": "road", "width": 10, "walls": {"height": 1}, "legs": )") +
                                   c.legs + "}",
                               errors);
    ASSERT_TRUE(errors.empty()) << c.what << ": " << errors.front();
    const auto boxes = named(objects[0], 's');
    // Stops before boxes.back() below, which must not be called on an empty vector.
    ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes) << c.what;
    EXPECT_EQ(static_cast<int>(named(objects[0], 'l').size() + named(objects[0], 'r').size()), c.walls) << c.what;
    // The last box in the array is taken as the end of the road, so this relies on the boxes being
    // listed in the order they are driven.
    const sd::Vec3 end = top_edge(*boxes.back(), 1);
    EXPECT_NEAR(end.x, c.end.x, 0.05f) << c.what;
    EXPECT_NEAR(end.y, c.end.y, 0.05f) << c.what;
    EXPECT_NEAR(end.z, c.end.z, 0.05f) << c.what;
  }
}

TEST(Layout, BendsBankIntoTheTurnCrestsRiseAndBridgesNarrow) {
  std::vector<std::string> errors;
  const auto objects = build(R"({"kind": "road", "name": "road", "width": 10, "legs": [
      {"turn": 60, "radius": 30, "bank": 10}, {"turn": -60, "radius": 30, "bank": 10},
      {"crest": 6, "length": 60}, {"go": 20, "width": 4}]})",
                             errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  const auto boxes = named(objects[0], 's');
  // The counts also fix the indices used below. Two bends of 60 / 7.5 = 8 boxes fill 0 to 7 and 8
  // to 15, the crest's 60 / 5 = 12 fill 16 to 27, and the narrowing 20 m takes 4, from 28 to 31. A
  // change in how finely legs are cut moves them all.
  ASSERT_EQ(boxes.size(), 8u + 8u + 12u + 4u);
  // Turns the box's right axis into world space and negates its height: above 0 the right side is
  // lower than the left, below 0 it is higher. The axis has length 1, so the result is the sine of
  // the tilt.
  auto right_side_drop = [&](std::size_t i) {
    const sd::Value& b = *boxes[i];
    const sd::Quat q = sd::Quat::euler({num(b, "rotation", 0), num(b, "rotation", 1), num(b, "rotation", 2)});
    return -(q * sd::Vec3::right()).y;
  };
  // Box 4 lies near the middle of the right bend and box 12, which is 8 + 4, at the same place in
  // the left one. Both legs give bank as +10, so the opposite signs here come from the direction
  // of the turn.
  EXPECT_GT(right_side_drop(4), 0.1f) << "a right bend tips its right side down";
  EXPECT_LT(right_side_drop(12), -0.1f) << "a left bend its left side";
  EXPECT_LT(std::fabs(right_side_drop(0)), std::fabs(right_side_drop(4))) << "the bank eases in";
  // Six of the crest's twelve boxes, 16 to 21, cover 6 * 5 = 30 m of its 60. The far edge of box
  // 21 is therefore the summit.
  EXPECT_NEAR(top_edge(*boxes[16 + 5], 1).y, 6, 0.05f) << "the crest's top, halfway";
  EXPECT_GT(num(*boxes[28], "scale", 0), num(*boxes[31], "scale", 0)) << "the bridge narrows box by box";
  // The width falls from 10 to 4 over four boxes, 1.5 m in each: 10, 8.5, 7, 5.5, 4. The last box
  // runs from 5.5 to 4 and takes the mean, 4.75.
  EXPECT_NEAR(num(*boxes[31], "scale", 0), (5.5f + 4) / 2, 1e-3f) << "each box as wide as the middle of its stretch";
}

// The road goes 50 m along +z, bends right and goes 50 m along +x, so the same offsets can be
// checked under two headings. It comes first in the list because a piece can refer only to a road
// before it.
TEST(Layout, PiecesOnARoadStandByDistanceAlongItAndFollowItsBends) {
  std::vector<std::string> errors;
  const auto objects = build(R"({"kind": "road", "name": "road", "from": [0, 2, 0], "legs": [{"go": 50}, {"turn": 90, "radius": 20}, {"go": 50}]},
    {"kind": "zone", "name": "oil", "on": "road", "s": 25, "x": 3, "y": 0.5, "size": [2, 1, 10]},
    {"kind": "marker", "name": "land", "on": "road", "s": 110, "x": -2, "yaw": 10},
    {"kind": "row", "name": "trail", "prefab": "coin", "on": "road", "from_s": 40, "to_s": 120, "x": 1, "x_to": 5, "count": 3})",
                             errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  const sd::Value& oil = objects[1];
  // At s 25 the road still heads +z, so x 3 to the right is world x 3 and s is world z. The height
  // is the road's 2 plus the zone's own 0.5.
  EXPECT_NEAR(num(oil, "position", 0), 3, 1e-3f);
  EXPECT_NEAR(num(oil, "position", 1), 2.5f, 1e-3f);
  EXPECT_NEAR(num(oil, "position", 2), 25, 1e-3f);
  // Past the bend the road runs along +x from about (20, 2, 70): 110 m is some 29 m into it.
  const sd::Value& land = objects[2];
  // Distance is measured along the boxes, not the true arc. Each of the 90 / 7.5 = 12 chords is 2
  // * 20 * sin(3.75 degrees), about 2.616 m, which makes about 31.39 m. At s 110 the marker is
  // then 110 - 50 - 31.39 = 28.61 m past the bend, at x 48.61.
  const float bend = 90 * 2 * 20 * std::sin(3.75f * 3.14159265f / 180) / 7.5f;  // its chords
  EXPECT_NEAR(num(land, "position", 0), 20 + (110 - 50 - bend), 0.05f);
  // A negative x is to the left, and left of a road heading +x is +z, hence 70 + 2.
  EXPECT_NEAR(num(land, "position", 2), 70 + 2, 0.05f) << "2 m to its left";
  EXPECT_NEAR(num(land, "rotation", 1), 100, 0.05f) << "the road's heading and its own yaw";
  const sd::Value& trail = objects[3];
  const sd::Value* last = child(trail, "coin2");
  ASSERT_NE(last, nullptr);
  // Three coins from s 40 to 120 stand at 40, 80 and 120, while their offset goes from x 1 to x_to
  // 5. The last is past the bend, where right is -z, so 5 m to the right gives z 65.
  EXPECT_NEAR(num(*last, "position", 2), 70 - 5, 0.05f) << "5 m right of a road heading +x";
  const sd::Value* first = child(trail, "coin0");
  // The first coin is still on the straight, where the starting offset of 1 is world x and s 40 is
  // world z.
  EXPECT_NEAR(num(*first, "position", 0), 1, 1e-3f);
  EXPECT_NEAR(num(*first, "position", 2), 40, 1e-3f);
}

}  // namespace
