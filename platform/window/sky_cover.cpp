#include "platform/window/sky_cover.h"

#include <cmath>

namespace sd::window {

namespace {

struct Face {
  Vec3 centre, normal;  // outward
  Vec3 span[2];         // half-extents within the face
};

// The ray from the eye through the view's point (x, y), from -1 to 1, meets the face within
// it and between the near and far planes. The rays that do form a convex cone, so a rectangle
// of the screen whose four corners' rays do lies wholly on the face.
bool ray_on_face(const ViewFrame& view, float far_clip, const Face& f, float x, float y) {
  const Vec3 dir = view.rotation * Vec3{x / view.scale_x, y / view.scale_y, 1};  // one unit of depth
  const float toward = dot(dir, f.normal);
  if (!(toward < 0)) return false;
  const float depth = dot(f.centre - view.eye, f.normal) / toward;
  constexpr float kMargin = 1e-3f;
  if (!(depth > view.near_clip * (1 + kMargin) && depth < far_clip * (1 - kMargin))) return false;
  const Vec3 hit = view.eye + dir * depth - f.centre;
  for (const Vec3& s : f.span)
    if (!(std::fabs(dot(hit, s)) < s.sqr_length() * (1 - kMargin))) return false;
  return true;
}

}  // namespace

int covered_bottom_rows(const ViewFrame& view, float far_clip, const Box& box, int height) {
  int best = 0;
  for (int k = 0; k < 3; ++k)
    for (float side : {1.0f, -1.0f}) {
      const Vec3 a = box.half[(k + 1) % 3], b = box.half[(k + 2) % 3];
      Vec3 n = cross(a, b);
      const float len = n.length();
      if (!(len > 0)) continue;
      n = n * (1 / len);
      if (dot(n, box.half[k]) * side < 0) n = -n;
      const Face f{box.centre + box.half[k] * side, n, {a, b}};
      // Seen from the front only: the back of a face is culled.
      if (!(dot(view.eye - f.centre, n) > 0)) continue;
      auto rows_covered = [&](int rows) {
        const float top = 2.0f * static_cast<float>(rows) / static_cast<float>(height) - 1;
        return ray_on_face(view, far_clip, f, -1, -1) && ray_on_face(view, far_clip, f, 1, -1) &&
               ray_on_face(view, far_clip, f, -1, top) && ray_on_face(view, far_clip, f, 1, top);
      };
      if (!rows_covered(1)) continue;
      int lo = 1, hi = height;  // rows_covered(lo) holds; find the most rows that do
      while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (rows_covered(mid)) lo = mid;
        else hi = mid - 1;
      }
      best = std::max(best, lo);
    }
  return best;
}

}  // namespace sd::window
