#pragma once
// What the renderer reads from the world, worked out without GL: which camera is the main
// view, how a material and the sky look.
//   material: {"name": "road", "color": "#404040", "texture": "asphalt", "tiling": [1, 20],
//              "unlit": false}    (a colour's alpha below 1 draws it see-through)
//   sky:      {"name": "day", "top": "#5b8fd6", "horizon": "#cfe3f5", "bottom": "#6b7b5a",
//              "fog": 0.004}      ("color" alone gives a flat sky)

#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"

namespace sd {
class World;
class Camera;
class Light;
class MeshRenderer;
struct Asset;
}  // namespace sd

namespace sd::window {

// The shown, enabled camera without a target texture that has the highest depth (the first in
// scene order among equals); nullptr when there is none.
const Camera* main_camera(World& world);
// Shown, enabled cameras that draw into a named texture.
std::vector<const Camera*> target_cameras(World& world);

struct MaterialLook {
  Color color;
  std::string texture;
  float tiling_u = 1, tiling_v = 1;
  bool unlit = false;
};
MaterialLook material_look(const MeshRenderer& mesh);
MaterialLook material_look(const Asset& material);
// The look of a lamp's glass (MeshRenderer::glow): unchanged while its light is off, else
// unlit and blended toward the light's colour by its intensity.
MaterialLook glow_look(MaterialLook look, const Light* glow);

// The box a drawn mesh fills: its centre and three half-extent vectors (every primitive fits in
// its unit cube, so these are the model matrix's columns halved).
struct Box {
  Vec3 centre;
  Vec3 half[3];
};
// A point light that changes some pixel: shown, enabled, shining (its colour times its
// intensity bright enough to change an 8-bit pixel) and reaching at least one drawn mesh.
struct PointLamp {
  Vec3 position;
  float range = 0;
  Color color;  // times the intensity
};
// True when some point of the box lies within the lamp's range.
bool reaches(const PointLamp& lamp, const Box& mesh);
// The point lights worth their cost this view, nearest to `eye` first, at most `max`. A light
// that is off or reaches none of `meshes` costs nothing.
std::vector<PointLamp> lamps_in_reach(World& world, const std::vector<Box>& meshes, Vec3 eye, std::size_t max);

// A perspective camera: where it is, how it is turned (+z ahead), its projection's factors from
// a slope (x / z, y / z) to the screen's -1..1, and its near plane.
struct ViewFrame {
  Vec3 eye;
  Quat rotation;
  float scale_x = 1, scale_y = 1;
  float near_clip = 0.3f;
};
// Pixels from the bottom left, x0 and y0 included, x1 and y1 not.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool operator==(const PixelRect&) const = default;
};
// The pixels the lamps' reach can cover on a view of `width` x `height`: the screen rect of each
// one's sphere of reach; the whole view for a sphere that reaches the near plane; nothing for
// one behind the eye or off screen.
PixelRect lamp_pixels(const ViewFrame& view, const std::vector<PointLamp>& lamps, int width, int height);

// The six planes that bound a view, from its view-projection matrix (16 floats, column-major):
// a point p is inside when a*x + b*y + c*z + d >= 0 for each plane (a, b, c, d).
struct Frustum {
  float planes[6][4];
};
Frustum frustum_of(const float* view_proj);
// True when no point of the box can be seen: it lies wholly outside one of the planes.
bool outside(const Frustum& view, const Box& box);

// Where a solid mesh comes in the order of drawing, given its squared distance from the eye:
// bands of distance doubling from 24 m, near to far, so that what is in front hides the pixels
// behind before they are shaded; a mesh that spreads around the eye in two directions (the
// ground) is the backdrop, after every band, so that what stands on it hides it first.
int draw_band(float squared_distance, const Box& box);
inline constexpr int kBackdropBand = 1000;

struct SkyLook {
  Color top{0.357f, 0.561f, 0.839f, 1}, horizon{0.812f, 0.890f, 0.961f, 1}, bottom{0.45f, 0.50f, 0.45f, 1};
  float fog = 0.0025f;
};
SkyLook sky_look(const Asset* sky);

}  // namespace sd::window
