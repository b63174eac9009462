/*
 * Turns the world's components and assets into plain values for drawing a view. Cameras are picked
 * by scanning the world, and looks are read from assets over built-in defaults, so a missing or
 * mistyped key leaves its default standing. Lamps are cut down in lamps_in_reach() with reaches(),
 * and lamp_pixels() bounds a list of them on screen. The planes from frustum_of() are what
 * outside() tests boxes against. No state is kept between calls, so results follow the arguments
 * and the world as it stands.
 */
#include "platform/window/scene_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"

namespace sd::window {

namespace {

// Parses into a local first, so `out` changes only on success; callers rely on this by passing in
// a field that already holds its default.
bool read_color(const Asset& a, const char* key, Color& out) {
  const Value* v = a.get(key);
  if (!v) return false;
  Color c;
  if (!FieldTraits<Color>::set(c, *v, no_refs()).empty()) return false;
  out = c;
  return true;
}

}  // namespace

const Camera* main_camera(World& world) {
  const Camera* best = nullptr;
  for (const Camera* cam : world.components_of<Camera>()) {
    if (!cam->is_active_and_enabled() || !cam->target_texture.empty()) continue;
    if (!best || cam->depth > best->depth) best = cam;
  }
  return best;
}

std::vector<const Camera*> target_cameras(World& world) {
  std::vector<const Camera*> out;
  for (const Camera* cam : world.components_of<Camera>())
    if (cam->is_active_and_enabled() && !cam->target_texture.empty())
      out.push_back(cam);
  return out;
}

// A material asset wins outright: the mesh's own colour is used only when there is none, and is
// not blended in.
MaterialLook material_look(const MeshRenderer& mesh) {
  if (mesh.material) return material_look(*mesh.material);
  MaterialLook m;
  m.color = mesh.color;
  return m;
}

MaterialLook material_look(const Asset& a) {
  MaterialLook m;
  read_color(a, "color", m.color);
  if (const Value* t = a.get("texture"); t && t->is_string()) m.texture = t->as_string();
  if (const Value* t = a.get("tiling")) {
    if (t->is_number()) m.tiling_u = m.tiling_v = static_cast<float>(t->as_number());
    if (t->is_array() && t->as_array().size() == 2 && t->as_array()[0].is_number() && t->as_array()[1].is_number()) {
      m.tiling_u = static_cast<float>(t->as_array()[0].as_number());
      m.tiling_v = static_cast<float>(t->as_array()[1].as_number());
    }
  }
  if (const Value* u = a.get("unlit"); u && u->is_bool()) m.unlit = u->as_bool();
  return m;
}

MaterialLook glow_look(MaterialLook look, const Light* glow) {
  if (!glow || !glow->is_active_and_enabled() || !(glow->intensity > 0)) return look;
  // Intensity above 1 counts as 1, a full swap to the light's colour. A channel at 0.2 with a
  // light at 1.0 and intensity 0.25 gives 0.4.
  const float t = std::min(1.0f, glow->intensity);
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  look.color = {mix(look.color.r, glow->color.r), mix(look.color.g, glow->color.g), mix(look.color.b, glow->color.b),
                look.color.a};
  look.unlit = true;
  return look;
}

bool reaches(const PointLamp& lamp, const Box& mesh) {
  // The box's point nearest the lamp, walking along each half-extent in turn.
  const Vec3 d = lamp.position - mesh.centre;
  Vec3 nearest = mesh.centre;
  for (const Vec3& h : mesh.half) {
    const float hh = dot(h, h);
    // The quotient is the lamp's offset along h in half-extents, so the clamp stops at the box's
    // face: 2.5 becomes 1, while 0.4 stays. This needs the half-extents perpendicular to one
    // another. A flat box's zero half-extent is skipped, as it would divide by zero.
    if (hh > 0) nearest += h * std::clamp(dot(d, h) / hh, -1.0f, 1.0f);
  }
  return (lamp.position - nearest).sqr_length() < lamp.range * lamp.range;
}

std::vector<PointLamp> lamps_in_reach(World& world, const std::vector<Box>& meshes, Vec3 eye, std::size_t max) {
  std::vector<std::pair<float, PointLamp>> found;
  for (const Light* l : world.components_of<Light>()) {
    if (l->kind != "point" || !l->is_active_and_enabled() || !(l->intensity > 0) || !(l->range > 0)) continue;
    const Color col{l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
    // Too dim to move any pixel by one step of eight bits: off (a fading lamp never quite gets to 0).
    if (!(std::max({col.r, col.g, col.b}) >= 1.0f / 512)) continue;
    const PointLamp lamp{l->transform().position(), l->range, col};
    if (std::none_of(meshes.begin(), meshes.end(), [&](const Box& b) { return reaches(lamp, b); })) continue;
    found.emplace_back((lamp.position - eye).sqr_length(), lamp);
  }
  // Sorting comes before the cut to `max`, so the farthest lamps are dropped; being stable, it
  // keeps lamps at equal distance in the order the world lists them.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PointLamp> out;
  for (std::size_t i = 0; i < found.size() && i < max; ++i) out.push_back(found[i].second);
  return out;
}

namespace {

// The slopes x / z from the eye that bound a sphere at (a, b) of radius r, in one plane through
// the camera's forward axis (b ahead, beyond r).
std::pair<float, float> sphere_slopes(float a, float b, float r) {
  // The length of the tangent from the eye to the circle; b > r keeps the root real and both
  // divisors below positive. For a = 0, b = 5, r = 3 it is 4, and the slopes are -0.75 and 0.75.
  const float t = std::sqrt(a * a + b * b - r * r);
  const float s1 = (a * t - r * b) / (b * t + r * a), s2 = (a * t + r * b) / (b * t - r * a);
  return {std::min(s1, s2), std::max(s1, s2)};
}

}  // namespace

PixelRect lamp_pixels(const ViewFrame& view, const std::vector<PointLamp>& lamps, int width, int height) {
  // Starts inside out so the first lamp's min and max set it; if no lamp counts, x1 < x0 remains
  // and the result is empty.
  float x0 = 1, y0 = 1, x1 = -1, y1 = -1;
  const Quat to_camera = view.rotation.inverse();
  for (const PointLamp& l : lamps) {
    const Vec3 c = to_camera * (l.position - view.eye);
    const float r = l.range;
    if (c.z + r <= 0) continue;  // behind the eye
    // Besides filling the view, this keeps spheres around the eye away from sphere_slopes(), which
    // needs the centre farther ahead than the radius.
    if (c.z - r <= view.near_clip) {
      x0 = y0 = -1, x1 = y1 = 1;
      continue;
    }
    const auto [sx0, sx1] = sphere_slopes(c.x, c.z, r);
    const auto [sy0, sy1] = sphere_slopes(c.y, c.z, r);
    x0 = std::min(x0, sx0 * view.scale_x), x1 = std::max(x1, sx1 * view.scale_x);
    y0 = std::min(y0, sy0 * view.scale_y), y1 = std::max(y1, sy1 * view.scale_y);
  }
  if (x1 < -1 || x0 > 1 || y1 < -1 || y0 > 1 || x1 < x0 || y1 < y0) return {};
  auto px = [](float ndc, int size) {
    return static_cast<int>(std::floor((std::clamp(ndc, -1.0f, 1.0f) * 0.5f + 0.5f) * static_cast<float>(size)));
  };
  // The + 1 makes the upper edges exclusive, and min keeps them on the view: at width 100, -0.5 to
  // 0.5 gives 25 to 76, and 1 gives 100.
  return {px(x0, width), px(y0, height), std::min(px(x1, width) + 1, width), std::min(px(y1, height) + 1, height)};
}

Frustum frustum_of(const float* m) {
  // Row r of the matrix is m[r], m[4 + r], m[8 + r], m[12 + r]; the planes are row 3 plus and
  // minus rows 0, 1 and 2.
  auto row = [m](int r, int c) { return m[c * 4 + r]; };
  Frustum f{};
  for (int i = 0; i < 3; ++i)
    for (int side = 0; side < 2; ++side)
      for (int c = 0; c < 4; ++c) f.planes[i * 2 + side][c] = row(3, c) + (side ? -row(i, c) : row(i, c));
  return f;
}

bool outside(const Frustum& view, const Box& b) {
  for (const auto& p : view.planes) {
    const float centre = p[0] * b.centre.x + p[1] * b.centre.y + p[2] * b.centre.z + p[3];
    float reach = 0;
    // Summing absolute values gives the box's farthest extent toward the inside of the plane,
    // whichever way it is turned, without visiting eight corners.
    for (const Vec3& h : b.half) reach += std::fabs(p[0] * h.x + p[1] * h.y + p[2] * h.z);
    if (centre + reach < 0) return true;
  }
  return false;
}

int draw_band(float squared, const Box& box) {
  constexpr float kFirst = 24.0f * 24.0f;
  int spread = 0;
  for (const Vec3& h : box.half) spread += dot(h, h) > squared ? 1 : 0;
  if (spread >= 2) return kBackdropBand;
  // Halving the exponent of a squared ratio counts doublings of distance: 100 m gives 10000 / 576,
  // about 17.4, exponent 4, so band 3 (96 to 192 m).
  return squared < kFirst ? 0 : 1 + std::ilogb(squared / kFirst) / 2;
}

SkyLook sky_look(const Asset* sky) {
  SkyLook s;
  if (!sky) return s;
  Color flat;
  // Must come first: the flat colour fills all three parts, then the separate keys override it.
  if (read_color(*sky, "color", flat)) s.top = s.horizon = s.bottom = flat;
  read_color(*sky, "top", s.top);
  // A bottom is derived from the horizon only when neither key is present; otherwise it would
  // overwrite the flat colour.
  if (read_color(*sky, "horizon", s.horizon) && !sky->get("bottom") && !sky->get("color"))
    s.bottom = {s.horizon.r * 0.55f, s.horizon.g * 0.6f, s.horizon.b * 0.55f, 1};
  read_color(*sky, "bottom", s.bottom);
  if (const Value* f = sky->get("fog"); f && f->is_number()) s.fog = static_cast<float>(f->as_number());
  return s;
}

}  // namespace sd::window
