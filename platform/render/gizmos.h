#pragma once
// Debug shapes for the window's debug overlay (the --debug-draw flag): lines and small
// spheres in world space. A component that also derives from GizmoSource is asked for its
// shapes only while the overlay is on, so they never reach normal play.

#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"

namespace sd {

class World;

struct GizmoLine {
  Vec3 from, to;
  Color color;
};

struct GizmoSphere {
  Vec3 center;
  float radius = 0.05f;  // metres
  Color color;
};

struct Gizmos {
  std::vector<GizmoLine> lines;
  std::vector<GizmoSphere> spheres;

  void line(Vec3 from, Vec3 to, Color color) { lines.push_back({from, to, color}); }
  void sphere(Vec3 center, float radius, Color color) { spheres.push_back({center, radius, color}); }
};

class GizmoSource {
 public:
  virtual ~GizmoSource() = default;
  virtual void draw_gizmos(Gizmos& out) const = 0;
};

// The shapes of every shown, enabled component that is a GizmoSource, in scene order.
Gizmos collect_gizmos(World& world);

}  // namespace sd
