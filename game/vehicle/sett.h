#pragma once
// A visual aid for laying out scenes: every two seconds it picks a random vector and a
// random tilted plane and projects the vector onto the plane. It changes nothing in play; the
// window's debug overlay draws the result.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/gizmos.h"

namespace game {

class sett : public sd::Component, public sd::GizmoSource {
 public:
  void update() override;
  void draw_gizmos(sd::Gizmos& out) const override;

  sd::Vec3 picked_vector() const { return vector; }
  sd::Vec3 picked_normal() const { return planeNormal; }
  sd::Vec3 projection() const { return response; }
  float plane_degrees() const { return degrees; }
  float seconds_since_pick() const { return timer; }

 private:
  sd::Vec3 vector;
  sd::Vec3 planeNormal;
  sd::Vec3 response;
  float radians = 0;
  float degrees = 0;
  float timer = 12345;  // the first frame picks at once
};

}  // namespace game
