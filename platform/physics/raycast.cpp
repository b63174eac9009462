// Rays against the shapes this engine makes, solved exactly. Bullet's convex casts lose
// millimetres on large boxes, which is enough to shake a car's suspension at speed.

#include <cmath>

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include "platform/physics/detail/physics_internal.h"

namespace sd::physics_detail {

namespace {

// Serves as a floor both for ray-plane slopes and for squared lengths; as a squared length it
// stands for about 0.00003 units.
constexpr btScalar kTiny = 1e-9f;

// The segment from..to in the shape's space; `best` is the nearest fraction found so far.
struct LocalRay {
  // `dir` is the whole segment, not a unit vector, so the point at t is from + dir * t, and t is
  // directly the fraction 0..1 that `best` holds.
  btVector3 from, dir;
};

// Clips the ray against the half-spaces n·x + d <= 0 of a convex shape.
struct Clip {
  // Each plane narrows the interval [enter, exit]. `exit` starts at the best fraction so far, so a
  // shape entirely beyond an earlier hit is rejected. For a box reaching from -1 to 1 in x and a
  // ray from x = -3 to x = 1, the +x plane gives t = 1 and the -x plane gives dist 2, denom -4 and
  // enter 0.5.
  btScalar enter = -BT_LARGE_FLOAT, exit;
  btVector3 normal{0, 0, 0};
  bool outside = false;
  explicit Clip(btScalar best) : exit(best) {}
  bool plane(const btVector3& n, btScalar d, const LocalRay& r) {
    const btScalar dist = n.dot(r.from) + d;
    const btScalar denom = n.dot(r.dir);
    if (dist > 0) outside = true;
    // A ray parallel to the plane puts no bound on t: it either stays inside this half-space or
    // misses the shape. Dividing by such a denominator would blow up.
    if (std::fabs(denom) < kTiny) return dist <= 0;
    const btScalar t = -dist / denom;
    if (denom < 0) {
      // A negative slope means the ray is going in. The latest entry is where it meets the
      // surface, so that plane's normal is kept; on a tie the earlier plane wins.
      if (t > enter) {
        enter = t;
        normal = n;
      }
    } else if (t < exit) {
      exit = t;
    }
    return enter <= exit;
  }
  // A ray that starts inside does not hit.
  bool hit() const { return outside && enter >= 0 && enter <= exit; }
};

// `best` and `normal` are written only on a hit, so a miss leaves the caller's values as they
// were.
bool ray_box(const btBoxShape& box, const LocalRay& r, btScalar& best, btVector3& normal) {
  // The margin is included because Bullet keeps a box's inner extents shrunk by it; without it the
  // surface would lie too deep.
  const btVector3 h = box.getHalfExtentsWithMargin();
  Clip c(best);
  for (int i = 0; i < 3; ++i) {
    btVector3 n(0, 0, 0);
    n[i] = 1;
    // The two faces of one axis are x - h <= 0 and -x - h <= 0, hence the same offset for both.
    if (!c.plane(n, -h[i], r) || !c.plane(-n, -h[i], r)) return false;
  }
  if (!c.hit()) return false;
  best = c.enter;
  normal = c.normal;
  return true;
}

// Same method as ray_box, with the hull's own face planes. Without faces `outside` stays false, so
// the result is a miss.
bool ray_hull(const btConvexPolyhedron& poly, const LocalRay& r, btScalar& best, btVector3& normal) {
  Clip c(best);
  for (int i = 0; i < poly.m_faces.size(); ++i) {
    const btScalar* p = poly.m_faces[i].m_plane;
    if (!c.plane(btVector3(p[0], p[1], p[2]), p[3], r)) return false;
  }
  if (!c.hit()) return false;
  best = c.enter;
  normal = c.normal;
  return true;
}

// Solves a·t² + 2b·t + c = 0 for a sphere at the origin; b is half the usual middle term, which
// removes the factors 2 and 4. Radius 1 with x going from -3 to 1 gives a = 16, b = -12, c = 8,
// disc = 16 and t = (12 - 4) / 16 = 0.5.
bool ray_sphere(btScalar radius, const LocalRay& r, btScalar& best, btVector3& normal) {
  const btScalar a = r.dir.length2();
  const btScalar b = r.from.dot(r.dir);
  const btScalar c = r.from.length2() - radius * radius;
  // c <= 0 means the ray starts inside or on the sphere, which counts as a miss, as in Clip::hit.
  if (c <= 0 || a < kTiny) return false;
  const btScalar disc = b * b - a * c;
  if (disc < 0) return false;
  const btScalar t = (-b - std::sqrt(disc)) / a;
  if (t < 0 || t > best) return false;
  best = t;
  normal = (r.from + r.dir * t).normalized();
  return true;
}

// `best` is both the limit and the result, and `normal` comes back in world space. `part` is set
// only for a compound and is otherwise left alone.
bool ray_shape(const btCollisionShape* shape, const btTransform& pose, const btVector3& from, const btVector3& to,
               const btCollisionObject* object, btScalar& best, btVector3& normal, int& part) {
  // btTransform::inverse() transposes the basis, so `pose` must be a pure rotation and
  // translation. Such a pose keeps fractions unchanged, so results from different shapes can be
  // compared.
  const btTransform inv = pose.inverse();
  const LocalRay r{inv(from), inv(to) - inv(from)};
  btVector3 n;
  bool hit = false;
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: hit = ray_box(*static_cast<const btBoxShape*>(shape), r, best, n); break;
    case SPHERE_SHAPE_PROXYTYPE:
      hit = ray_sphere(static_cast<const btSphereShape*>(shape)->getRadius(), r, best, n);
      break;
    case CONVEX_HULL_SHAPE_PROXYTYPE:
      // The polyhedron is null unless the hull's polyhedral features were initialised; such a hull
      // goes on to Bullet's own test below.
      if (const btConvexPolyhedron* poly = static_cast<const btConvexHullShape*>(shape)->getConvexPolyhedron()) {
        hit = ray_hull(*poly, r, best, n);
        break;
      }
      [[fallthrough]];
    default: {
      if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
          // An index from a nested compound is dropped: `part` names the child of the outermost
          // one.
          int ignored = -1;
          if (ray_shape(compound->getChildShape(i), pose * compound->getChildTransform(i), from, to, object, best,
                        normal, ignored))
            part = i, hit = true;
        }
        // The children have already turned the normal into world space, so this must not reach the
        // rotation after the switch.
        return hit;
      }
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      // Bullet then looks only for hits nearer than the one already known.
      cb.m_closestHitFraction = best;
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(object),
                                      shape, pose, cb);
      if (!cb.hasHit() || cb.m_closestHitFraction > best) return false;
      best = cb.m_closestHitFraction;
      normal = cb.m_hitNormalWorld.normalized();
      return true;
    }
  }
  if (hit) normal = pose.getBasis() * n;
  return hit;
}

// Bullet's tree walk reads the inverse direction, signs and length set here to skip bounding
// boxes. The two ends must differ, since the direction is normalised.
struct Broadphase final : btBroadphaseRayCallback {
  Broadphase(const btVector3& f, const btVector3& t, const RayFilter& a, RayHit& h) : from(f), to(t), accept(a), hit(h) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // The length of the segment: from (0,0,0) to (3,4,0) it is 5.
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!accept(o)) return true;
    // Works on a copy, so `hit` changes only when this object is strictly nearer; on a tie the
    // first object stays.
    btScalar best = hit.fraction;
    btVector3 n;
    int part = -1;
    if (ray_shape(o->getCollisionShape(), o->getWorldTransform(), from, to, o, best, n, part) && best < hit.fraction) {
      hit.fraction = best;
      hit.object = o;
      hit.part = part;
      hit.normal = n;
    }
    return true;
  }
  btVector3 from, to;
  const RayFilter& accept;
  RayHit& hit;
};

}  // namespace

bool exact_ray(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayFilter& accept, RayHit& hit) {
  hit = RayHit{};
  // Must come before Broadphase is built, because normalising a zero vector divides by zero.
  if ((to - from).length2() < kTiny) return false;
  Broadphase cb(from, to, accept, hit);
  world.getBroadphase()->rayTest(from, to, cb);
  if (!hit.object) return false;
  hit.point = from.lerp(to, hit.fraction);
  return true;
}

}  // namespace sd::physics_detail
