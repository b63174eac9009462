/*
 * Once its timer passes two seconds, the update draws new random values, derives the plane's
 * normal and the projection from them, and stores the lot. Drawing and the registered read-outs
 * use only those stored values, so the picture holds still between picks.
 */
#include "game/vehicle/sett.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace game {

namespace {
constexpr float kRepick = 2;  // seconds
constexpr sd::Color kWhite{1, 1, 1, 1}, kGreen{0, 1, 0, 1}, kYellow{1, 0.92f, 0.016f, 1}, kRed{1, 0, 0, 1},
    kBlack{0, 0, 0, 1};
}  // namespace

void sett::update() {
  if (timer > kRepick) {
    sd::Random& rnd = world().random();
    const float a = rnd.range(-1.0f, 1.0f);
    const float b = rnd.range(-1.0f, 1.0f);
    vector = {a, b, 0};
    degrees = rnd.range(-45.0f, 45.0f);
    radians = degrees * 0.017453292f;
    // The unit vector at this angle from the x axis, so it needs no normalising: 0 degrees gives
    // (1, 0, 0), an upright plane.
    planeNormal = {std::cos(radians), std::sin(radians), 0};
    response = sd::math::project_on_plane(vector, planeNormal);
    timer = 0;
  }
  timer += world().delta_time();
}

void sett::draw_gizmos(sd::Gizmos& out) const {
  const sd::Vec3 p = transform().position();
  out.line(p - sd::Vec3{2.25f, 0, 0}, p + sd::Vec3{2.25f, 0, 0}, kWhite);
  out.line(p - sd::Vec3{0, 1.75f, 0}, p + sd::Vec3{0, 1.75f, 0}, kWhite);
  const sd::Vec3 along = sd::Vec3{-std::sin(radians), std::cos(radians), 0} * 1.75f;
  out.line(p - along, p + along, kGreen);
  out.line(vector, response, kYellow);
  out.sphere(vector, 0.05f, kRed);
  out.sphere(response, 0.05f, kBlack);
}

SD_COMPONENT(sett) {
  f.computed("vector", [](const sett& s) { const sd::Vec3 v = s.picked_vector(); return sd::Value(sd::Value::Array{v.x, v.y, v.z}); });
  f.computed("planeNormal", [](const sett& s) { const sd::Vec3 v = s.picked_normal(); return sd::Value(sd::Value::Array{v.x, v.y, v.z}); });
  f.computed("response", [](const sett& s) { const sd::Vec3 v = s.projection(); return sd::Value(sd::Value::Array{v.x, v.y, v.z}); });
  f.computed("degrees", [](const sett& s) { return sd::Value(s.plane_degrees()); });
  f.computed("timer", [](const sett& s) { return sd::Value(s.seconds_since_pick()); });
}

}  // namespace game
