// The projection aid: a fresh random vector and plane every two seconds from the game's random
// source, the vector projected onto the plane; its shapes are for the debug overlay only.

#include <gtest/gtest.h>

#include <cmath>

#include "game/vehicle/sett.h"
#include "platform/render/gizmos.h"
#include "tests/support/test_world.h"

namespace {

// Loads a world holding one sett component and checks what it draws from the world's random
// source. Each test builds an Aid, advances frames, then reads the component's vector, normal and
// projection, or the shapes collected from the world. A pick lasts two seconds, so the time a test
// runs decides whether it sees the old pick or a new one.
constexpr const char* kAid = R"({"objects": [{"name": "aid", "position": [3, 1, 2], "components": [{"type": "sett"}]}]})";

struct Aid {
  explicit Aid(std::uint64_t seed = 0) {
    // Seeding comes before loading, so the loaded component's draws start from the chosen seed.
    w->random().seed(seed);
    w.load_text(kAid);
  }
  game::sett& aid() { return w.component<game::sett>("aid"); }
  sdtest::TestWorld w;
};

TEST(ProjectionAid, PicksOnTheFirstFrameAndAgainOnlyAfterTwoSeconds) {
  Aid a;
  a.w.step();
  const sd::Vec3 first = a.aid().picked_vector();
  EXPECT_NE(first, sd::Vec3::zero());
  EXPECT_NEAR(a.aid().seconds_since_pick(), sdtest::kFrame, 1e-6);
  // The first step and 1.9 s make about 1.92 s, short of two seconds; the next 0.2 s reaches about
  // 2.12 s.
  a.w.run_for(1.9f);
  EXPECT_EQ(a.aid().picked_vector(), first);
  a.w.run_for(0.2f);
  EXPECT_NE(a.aid().picked_vector(), first);
  EXPECT_LT(a.aid().seconds_since_pick(), 0.2f);
}

TEST(ProjectionAid, TheResponseIsTheVectorProjectedOntoTheTiltedPlane) {
  Aid a(7);
  for (int pick = 0; pick < 20; ++pick) {
    a.w.run_for(2.05f);
    const game::sett& s = a.aid();
    const sd::Vec3 v = s.picked_vector(), n = s.picked_normal(), r = s.projection();
    SCOPED_TRACE(pick);
    EXPECT_GE(v.x, -1);
    EXPECT_LE(v.x, 1);
    EXPECT_GE(v.y, -1);
    EXPECT_LE(v.y, 1);
    EXPECT_EQ(v.z, 0);
    EXPECT_GE(s.plane_degrees(), -45);
    EXPECT_LE(s.plane_degrees(), 45);
    EXPECT_NEAR(n.x, std::cos(s.plane_degrees() * 0.017453292f), 1e-5);
    EXPECT_NEAR(n.y, std::sin(s.plane_degrees() * 0.017453292f), 1e-5);
    EXPECT_NEAR(sd::dot(r, n), 0, 1e-5) << "in the plane";
    // A zero cross product means v - r runs along n. With v (1, 1, 0) and n (1, 0, 0), r is (0, 1,
    // 0) and the removed part (1, 0, 0).
    EXPECT_NEAR(sd::cross(v - r, n).length(), 0, 1e-5) << "only the part along the normal removed";
  }
}

TEST(ProjectionAid, TheSeedOfTheGamesRandomSourceDecides) {
  Aid a(11), b(11), c(12);
  for (Aid* x : {&a, &b, &c}) x->w.step();
  EXPECT_EQ(a.aid().picked_vector(), b.aid().picked_vector());
  EXPECT_NE(a.aid().picked_vector(), c.aid().picked_vector());
}

TEST(ProjectionAid, ItsShapesSitAroundItAndOnlyAShownAidGivesAny) {
  Aid a;
  a.w.step();
  sd::Gizmos g = sd::collect_gizmos(*a.w);
  ASSERT_EQ(g.lines.size(), 4u);
  ASSERT_EQ(g.spheres.size(), 2u);
  // The aid stands at x 3, so this line reaches 2.25 to each side.
  EXPECT_EQ(g.lines[0].from, (sd::Vec3{0.75f, 1, 2}));
  EXPECT_EQ(g.lines[0].to, (sd::Vec3{5.25f, 1, 2}));
  EXPECT_EQ(g.lines[3].from, a.aid().picked_vector()) << "drawn as a world position";
  EXPECT_EQ(g.lines[3].to, a.aid().projection());
  EXPECT_EQ(g.spheres[0].center, a.aid().picked_vector());
  EXPECT_FLOAT_EQ(g.spheres[0].radius, 0.05f);
  a.w.object("aid").set_active(false);
  g = sd::collect_gizmos(*a.w);
  EXPECT_TRUE(g.lines.empty() && g.spheres.empty());
}

}  // namespace
