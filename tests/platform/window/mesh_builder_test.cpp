// The primitive meshes: closed where they should be, outward-wound, inside the unit box.

#include "platform/window/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using sd::window::build_primitive;
using sd::window::MeshData;

struct V {
  double x, y, z;
};
V sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

V pos(const MeshData& m, std::uint32_t i) { return {m.vertices[i].px, m.vertices[i].py, m.vertices[i].pz}; }
V normal(const MeshData& m, std::uint32_t i) { return {m.vertices[i].nx, m.vertices[i].ny, m.vertices[i].nz}; }

TEST(MeshBuilder, PrimitivesAreOutwardAndSized) {
  struct Case {
    const char* name;
    double volume;  // of the closed solid; 0 for the open plane
    double tolerance;
  };
  const Case cases[] = {
      {"box", 1.0, 1e-9},
      {"wedge", 0.5, 1e-9},
      {"cylinder", 3.14159265 * 0.25, 0.02},  // 24 sides fall a little short of the circle
      {"sphere", 4.0 / 3.0 * 3.14159265 * 0.125, 0.03},
      {"plane", 0.0, 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshData m = build_primitive(c.name);
    ASSERT_FALSE(m.vertices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (const auto& v : m.vertices) {
      for (float p : {v.px, v.py, v.pz}) EXPECT_LE(std::fabs(p), 0.5f + 1e-6f);
      EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0, 1e-5);
    }
    double volume = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const auto i0 = m.indices[t], i1 = m.indices[t + 1], i2 = m.indices[t + 2];
      ASSERT_LT(std::max({i0, i1, i2}), m.vertices.size());
      const V a = pos(m, i0), b = pos(m, i1), cc = pos(m, i2);
      const V face = cross(sub(b, a), sub(cc, a));
      // The winding agrees with the normals the lighting uses.
      EXPECT_GT(dot(face, normal(m, i0)) + dot(face, normal(m, i1)) + dot(face, normal(m, i2)), 0) << "triangle " << t / 3;
      volume += dot(a, cross(b, cc)) / 6.0;
    }
    // A positive volume means the surface is closed and wound outward.
    EXPECT_NEAR(volume, c.volume, c.tolerance);
  }
}

TEST(MeshBuilder, WedgeRisesTowardPlusZ) {
  const MeshData m = build_primitive("wedge");
  for (const auto& v : m.vertices)
    if (v.py > 0.49f) {
      EXPECT_GT(v.pz, 0.49f) << "the top edge must be the +z end";
    }
}

TEST(MeshBuilder, UnknownNameGivesNothing) { EXPECT_TRUE(build_primitive("teapot").vertices.empty()); }

}  // namespace
