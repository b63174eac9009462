#pragma once
// The primitive meshes the renderer draws, built on the CPU: unit sized, centred on the
// object's origin (the plane lies at y = 0). Triangles wind so that the right-handed cross
// product of their edges points outward.

#include <cstdint>
#include <string_view>
#include <vector>

namespace sd::window {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// "box", "wedge" (flat bottom, rising from the -z edge to full height at +z), "cylinder"
// (axis y, radius 0.5), "sphere" (radius 0.5), "plane" (1 x 1 in x and z, facing +y).
// Any other name gives an empty mesh.
MeshData build_primitive(std::string_view name);

inline constexpr std::string_view kPrimitiveNames[] = {"box", "wedge", "cylinder", "sphere", "plane"};

}  // namespace sd::window
