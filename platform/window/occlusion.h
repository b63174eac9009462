#pragma once
// Meshes hidden behind a solid ellipsoid (the hills): on a software rasteriser a mesh nobody
// sees still costs its triangles' setup and a depth test on every block they touch, and far
// behind a hill lie most of a long level's meshes.

#include "platform/core/math.h"
#include "platform/window/scene_view.h"

namespace sd::window {

// A solid ellipsoid that is drawn opaque: its centre and three semi-axes, taken inside the
// drawn mesh (whose flat faces cut under the true surface).
struct Occluder {
  Vec3 centre;
  Vec3 axis[3];
};

// The occluder inside the drawn sphere mesh of `box` (the mesh's box: centre and half-extents),
// `inside` being the mesh's inradius over its radius.
Occluder occluder_of(const Box& box, float inside);

// True only when every ray from `eye` to the box passes through the occluder's inside first, so
// that no pixel of the box can pass the depth test. False when the eye is within `clear` of the
// occluder (the near plane would cut it open) or the axes are degenerate or mirrored.
bool hidden_behind(const Box& box, const Occluder& occluder, Vec3 eye, float clear);

// The radius of the ball that fits inside the drawn unit sphere mesh, over 0.5.
float sphere_mesh_inside();

}  // namespace sd::window
