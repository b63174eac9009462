/*
 * Builds the named primitives as indexed triangles around the origin, one unit across, with a
 * normal and texture coordinates on each vertex. Flat sides go through face(), which derives the
 * normal from the corner order, while the cylinder and the sphere compute theirs from angles.
 * Triangles wind counter-clockwise seen from outside, and a change to any corner or index order
 * must keep that. Vertices are repeated wherever normals or texture coordinates differ.
 */
#include "platform/window/mesh_builder.h"

#include <cmath>

namespace sd::window {

namespace {

constexpr float kPi = 3.14159265358979323846f;

struct V3 {
  float x, y, z;
};

V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 cross3(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 unit(V3 a) {
  const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  // A zero-length vector comes back unchanged, which avoids dividing by zero.
  return l > 0 ? V3{a.x / l, a.y / l, a.z / l} : a;
}

void push(MeshData& m, V3 p, V3 n, float u, float v) { m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v}); }

// A flat polygon (3 or 4 corners, in outward winding order) with one face normal.
void face(MeshData& m, std::initializer_list<V3> corners, std::initializer_list<float> uvs) {
  // Indices are relative to what the mesh already holds, so faces can be added one after another.
  // Four corners become triangles 0-1-2 and 0-2-3, and the fourth must lie in the plane of the
  // first three, which alone set the normal. The uvs must hold two numbers per corner.
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  const V3* c = corners.begin();
  const V3 n = unit(cross3(sub(c[1], c[0]), sub(c[2], c[0])));
  const float* t = uvs.begin();
  for (std::size_t i = 0; i < corners.size(); ++i) push(m, c[i], n, t[2 * i], t[2 * i + 1]);
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  if (corners.size() == 4) m.indices.insert(m.indices.end(), {base, base + 2, base + 3});
}

// Half the edge length and also the radius of the round shapes, so they reach from -0.5 to 0.5.
constexpr float h = 0.5f;

MeshData box() {
  MeshData m;
  const std::initializer_list<float> uv = {0, 0, 0, 1, 1, 1, 1, 0};
  face(m, {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, uv);      // +x
  face(m, {{-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}}, uv);  // -x
  face(m, {{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, uv);      // +y
  face(m, {{-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}}, uv);  // -y
  face(m, {{h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}}, uv);      // +z
  face(m, {{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, uv);  // -z
  return m;
}

MeshData wedge() {
  MeshData m;
  const std::initializer_list<float> uv = {0, 0, 0, 1, 1, 1, 1, 0};
  face(m, {{-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}}, uv);  // bottom
  face(m, {{h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}}, uv);      // tall end, +z
  // The corner order gives a normal of about (0, 0.71, -0.71), up and towards the low end.
  face(m, {{-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}}, uv);    // the slope
  face(m, {{h, -h, -h}, {h, h, h}, {h, -h, h}}, {0, 0, 1, 1, 1, 0});  // +x side
  face(m, {{-h, -h, h}, {-h, h, h}, {-h, -h, -h}}, {1, 0, 1, 1, 0, 0});  // -x side
  return m;
}

MeshData cylinder() {
  MeshData m;
  constexpr int kSides = 24;
  // Runs one step past the last side: the final pair repeats the first position with u = 1.
  // Sharing the first pair would squeeze the texture backwards from 23/24 to 0 on the last side.
  for (int i = 0; i <= kSides; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kSides;
    const float x = std::cos(a) * h, z = std::sin(a) * h;
    const float u = static_cast<float>(i) / kSides;
    push(m, {x, -h, z}, {x / h, 0, z / h}, u, 0);
    push(m, {x, h, z}, {x / h, 0, z / h}, u, 1);
  }
  for (std::uint32_t i = 0; i < kSides; ++i) {
    // Vertices alternate bottom and top, so side 3 starts at 6 and uses 6-7-9 and 6-9-8.
    const std::uint32_t b = 2 * i;
    m.indices.insert(m.indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
  }
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap ? h : -h, ny = cap ? 1.0f : -1.0f;
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    // Caps get their own rim vertices because their normals point along y, not outwards like those
    // of the side.
    push(m, {0, y, 0}, {0, ny, 0}, 0.5f, 0.5f);
    for (int i = 0; i <= kSides; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / kSides;
      const float c = std::cos(a), s = std::sin(a);
      push(m, {c * h, y, s * h}, {0, ny, 0}, 0.5f + c * 0.5f, 0.5f + s * 0.5f);
    }
    for (std::uint32_t i = 0; i < kSides; ++i) {
      const std::uint32_t a = centre + 1 + i, b = a + 1;
      // The same rim order seen from above and from below winds opposite ways, so the top swaps a
      // and b to face up.
      if (cap)
        m.indices.insert(m.indices.end(), {centre, b, a});
      else
        m.indices.insert(m.indices.end(), {centre, a, b});
    }
  }
  return m;
}

MeshData sphere() {
  MeshData m;
  constexpr int kRings = 16, kSegments = 24;
  for (int r = 0; r <= kRings; ++r) {
    const float phi = kPi * static_cast<float>(r) / kRings;  // 0 at the top
    for (int s = 0; s <= kSegments; ++s) {
      const float theta = 2 * kPi * static_cast<float>(s) / kSegments;
      const V3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      push(m, {n.x * h, n.y * h, n.z * h}, n, static_cast<float>(s) / kSegments, 1 - static_cast<float>(r) / kRings);
    }
  }
  constexpr std::uint32_t row = kSegments + 1;
  for (std::uint32_t r = 0; r < kRings; ++r)
    for (std::uint32_t s = 0; s < kSegments; ++s) {
      // Each ring has 25 vertices, the last repeating the first for the texture seam; ring 1,
      // segment 2 gives a = 27 and b = 52 just below it.
      const std::uint32_t a = r * row + s, b = a + row;
      // At the poles a whole ring falls on one point, so one triangle of each quad would have no
      // area and is left out.
      if (r != 0) m.indices.insert(m.indices.end(), {a, a + 1, b});
      if (r != kRings - 1) m.indices.insert(m.indices.end(), {a + 1, b + 1, b});
    }
  return m;
}

MeshData plane() {
  MeshData m;
  // One face only, with its normal along +y; there are no triangles for the underside.
  face(m, {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {0, 0, 0, 1, 1, 1, 1, 0});
  return m;
}

}  // namespace

MeshData build_primitive(std::string_view name) {
  if (name == "box") return box();
  if (name == "wedge") return wedge();
  if (name == "cylinder") return cylinder();
  if (name == "sphere") return sphere();
  if (name == "plane") return plane();
  // An unknown name gives an empty mesh and no error; names must match exactly, case included.
  return {};
}

}  // namespace sd::window
