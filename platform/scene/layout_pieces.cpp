/*
 * Turns one piece of a level layout into a scene object: a Value with a name and, by kind, a pose,
 * components or children. build_piece wraps the piece in a Reader, picks the builder for its kind
 * and returns an empty value if a fault was found. Builders ask the Reader for their keys; it
 * keeps the first fault and remembers the keys asked for, so that finish can refuse the rest. A
 * road also stores its centre line in the shared Roads map, which later pieces reach through
 * where, road_named and station, so pieces must be built in list order.
 */
#include "platform/scene/layout_pieces.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/layout_course.h"

namespace sd::layout {

namespace {

// Reads the keys of one piece; the first fault wins.
class Reader {
 public:
  // Keeps references, so both arguments must outlive the Reader. `error` must start empty, since
  // ok() takes any text in it as a fault.
  Reader(const Value& piece, std::string& error) : piece_(piece), error_(error) {}

  bool ok() const { return error_.empty(); }
  // An empty key adds no prefix, for messages that already name their place, such as those about
  // legs.
  void fail(const std::string& key, const std::string& message) {
    if (error_.empty()) error_ = key.empty() ? message : key + ": " + message;
  }

  const Value* find(const char* key) {
    // Noted even when the piece lacks the key, so the list holds what the builder accepts.
    known_.push_back(key);
    return piece_.find(key);
  }

  float number(const char* key, float fallback, bool positive = false) {
    const Value* v = find(key);
    if (!v) return fallback;
    if (!v->is_number() || !std::isfinite(v->as_number()) || std::fabs(v->as_number()) > kLimit) {
      fail(key, "expected a finite number");
      return fallback;
    }
    const auto f = static_cast<float>(v->as_number());
    if (positive && !(f > 0)) fail(key, "expected a number above 0");
    return f;
  }

  // A fault still returns a usable vector, so a builder can go on reading its other keys; the
  // result is thrown away at the end.
  Vec3 vec3(const char* key, bool required, Vec3 fallback = {}) {
    const Value* v = find(key);
    if (!v) {
      if (required) fail(key, "missing");
      return fallback;
    }
    Vec3 out;
    if (!read_vec3(*v, out)) fail(key, "expected [x, y, z] of finite numbers");
    return out;
  }

  Vec3 size(const char* key) {
    const Vec3 s = vec3(key, true, Vec3::one());
    if (ok() && !(s.x > 0 && s.y > 0 && s.z > 0)) fail(key, "every extent must be above 0");
    return s;
  }

  std::vector<Vec3> points(const char* key, std::size_t at_least) {
    std::vector<Vec3> out;
    const Value* v = find(key);
    if (!v || !v->is_array()) {
      fail(key, "expected an array of [x, y, z] points");
      return out;
    }
    for (const Value& p : v->as_array()) {
      Vec3 q;
      if (!read_vec3(p, q)) {
        fail(key, "expected [x, y, z] of finite numbers");
        return {};
      }
      out.push_back(q);
    }
    if (out.size() < at_least) fail(key, "needs at least " + std::to_string(at_least) + " points");
    return out;
  }

  std::string text(const char* key, std::string fallback = {}) {
    const Value* v = find(key);
    if (!v) return fallback;
    if (!v->is_string() || v->as_string().empty()) {
      fail(key, "expected a text");
      return fallback;
    }
    return v->as_string();
  }

  bool flag(const char* key, bool fallback) {
    const Value* v = find(key);
    if (!v) return fallback;
    if (!v->is_bool()) {
      fail(key, "expected true or false");
      return fallback;
    }
    return v->as_bool();
  }

  // Required, unlike number: a missing key is a fault as well. 5.0 passes and 2.5 does not.
  int count(const char* key) {
    const Value* v = find(key);
    if (!v || !v->is_number() || v->as_number() != std::floor(v->as_number()) || v->as_number() < 1 ||
        v->as_number() > 1000) {
      fail(key, "expected a whole number from 1 to 1000");
      return 0;
    }
    return static_cast<int>(v->as_number());
  }

  // Faults keys that no read asked for.
  void finish() {
    // Must run after the builder's last read. Keys read on one branch only are refused on the
    // other: a box with both "on" and "at" fails on "at", and one with "at" and "s" fails on "s".
    for (const auto& [k, v] : piece_.as_object())
      if (std::find(known_.begin(), known_.end(), k) == known_.end()) fail(k, "unknown key");
  }

 private:
  static constexpr double kLimit = 1e6;  // metres or degrees; keeps every pose finite

  static bool read_vec3(const Value& v, Vec3& out) {
    if (!v.is_array() || v.as_array().size() != 3) return false;
    float c[3];
    for (int i = 0; i < 3; ++i) {
      const Value& e = v.as_array()[static_cast<std::size_t>(i)];
      if (!e.is_number() || !std::isfinite(e.as_number()) || std::fabs(e.as_number()) > kLimit) return false;
      c[i] = static_cast<float>(e.as_number());
    }
    out = {c[0], c[1], c[2]};
    return true;
  }

  const Value& piece_;
  std::string& error_;
  std::vector<std::string> known_;
};

Value vec(Vec3 v) { return Value(Value::Array{v.x, v.y, v.z}); }

// Null means the fault is already set. The pointer aims into the map, whose entries stay in place
// when other roads are added.
const CentreLine* road_named(Reader& r, const Roads& roads) {
  const std::string on = r.text("on");
  const auto it = roads.find(on);
  if (it == roads.end()) {
    r.fail("on", "no road \"" + on + "\" before this piece");
    return nullptr;
  }
  return &it->second;
}

// A point `s` metres along a road, `x` to the right of its centre line and `y` above it.
Vec3 station(const CentreLine& line, float s, float x, float y) {
  // The sideways step is level, whatever the slope or bank of the road. At heading 0 right is +x;
  // at heading 90 it is -z, so x = -3 moves 3 m along +z.
  const float h = line.heading(s) * math::kDegToRad;
  return line.at(s) + Vec3{std::cos(h), 0, -std::sin(h)} * x + Vec3{0, y, 0};
}

// Where a piece stands: "at", or "on" a road built before it, at "s", "x" and "y"; there the
// piece's yaw counts from the road's heading.
Vec3 where(Reader& r, const Roads& roads, float& yaw) {
  // Callers add their own "yaw" to this, so a piece placed with "at" counts from 0.
  yaw = 0;
  if (!r.find("on")) return r.vec3("at", true);
  const float s = r.number("s", 0), x = r.number("x", 0), y = r.number("y", 0);
  const CentreLine* line = road_named(r, roads);
  if (!line) return {};
  yaw = line->heading(s);
  return station(*line, s, x, y);
}

Value::Object node(const std::string& name, const std::string& tag) {
  Value::Object o;
  o.emplace_back("name", name);
  if (!tag.empty()) o.emplace_back("tag", tag);
  return o;
}

void place(Value::Object& o, Vec3 position, Vec3 euler, Vec3 scale = Vec3::one()) {
  o.emplace_back("position", vec(position));
  if (!(euler == Vec3::zero())) o.emplace_back("rotation", vec(euler));
  if (!(scale == Vec3::one())) o.emplace_back("scale", vec(scale));
}

Value collider(const char* type, bool trigger) {
  Value::Object c{{"type", type}};
  if (trigger) c.emplace_back("is_trigger", true);
  return Value(std::move(c));
}

Value mesh(const char* shape, const std::string& material) {
  Value::Object c{{"type", "MeshRenderer"}, {"mesh", shape}};
  if (!material.empty()) c.emplace_back("material", material);
  return Value(std::move(c));
}

// A unit box or wedge scaled to `size`.
Value solid(const std::string& name, const std::string& tag, Vec3 at, Vec3 euler, Vec3 size, const char* shape,
            const char* collider_type, bool trigger, bool visible, const std::string& material) {
  // The size becomes the object's scale, so collider and mesh carry no size of their own. An
  // invisible solid keeps its collider.
  Value::Object o = node(name, tag);
  place(o, at, euler, size);
  Value::Array comps{collider(collider_type, trigger)};
  if (visible) comps.push_back(mesh(shape, material));
  o.emplace_back("components", Value(std::move(comps)));
  return Value(std::move(o));
}

Value group(const std::string& name, Value::Array children) {
  Value::Object o = node(name, "");
  o.emplace_back("children", Value(std::move(children)));
  return Value(std::move(o));
}

float yaw_of(Vec3 d) { return std::atan2(d.x, d.z) * math::kRadToDeg; }
// Climbing gives a negative pitch: (0, 1, 1) gives -45.
float pitch_of(Vec3 d) { return -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * math::kRadToDeg; }
// The shorter way round, above -180 and up to 180. From 170 to -170 the difference is -340, which
// becomes 20, a turn to the right.
float signed_turn(float from, float to) {
  float t = std::fmod(to - from, 360.0f);
  if (t > 180) t -= 360;
  if (t <= -180) t += 360;
  return t;
}

struct Walls {
  bool on = false;
  float height = 1, thickness = 0.5f;
  std::string tag, material;
};

// Reads and checks the keys first, then measures each stretch and the turn at each point, and last
// builds a floor box and up to two walls per stretch, grouped under the road's name.
Value road(Reader& r, const std::string& name, Roads& roads) {
  std::vector<RoadNode> nodes;
  // Read before the legs, which start at this width.
  const float width = r.number("width", 12, true);
  if (const Value* legs = r.find("legs")) {
    const Vec3 from = r.vec3("from", false);
    const float heading = r.number("heading", 0);
    if (r.ok()) {
      std::string err;
      nodes = expand_legs(*legs, from, heading, width, err);
      if (!err.empty()) r.fail("", err);
    }
  } else {
    for (Vec3 p : r.points("points", 2)) nodes.push_back({p, width, 0, true, false});
  }
  const float thickness = r.number("thickness", 1, true);
  const std::string material = r.text("material");
  const std::string tag = r.text("tag");
  Walls walls;
  if (const Value* w = r.find("walls")) {
    if (!w->is_object()) {
      r.fail("walls", "expected an object");
    } else {
      // A Reader of its own checks the keys inside "walls" apart from the road's keys, and its
      // fault comes out as "walls: height: ...".
      std::string werr;
      Reader wr(*w, werr);
      walls.on = true;
      walls.height = wr.number("height", 1, true);
      walls.thickness = wr.number("thickness", 0.5f, true);
      walls.tag = wr.text("tag");
      walls.material = wr.text("material");
      wr.finish();
      if (!werr.empty()) r.fail("walls", werr);
    }
  }
  // Stops before the geometry, where an empty node list would make `pts.size() - 1` wrap around.
  if (!r.ok()) return {};
  std::vector<Vec3> pts;
  for (const RoadNode& nd : nodes) pts.push_back(nd.at);
  // A later road of the same name replaces this line for the pieces after it.
  roads[name] = CentreLine(pts);

  const std::size_t n = pts.size() - 1;
  std::vector<float> yaw(n), pitch(n), len(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 d = pts[i + 1] - pts[i];
    len[i] = d.length();
    // A stretch this short has no dependable direction; the negated test also catches NaN.
    if (!(len[i] > 0.01f)) {
      r.fail("points", "points " + std::to_string(i) + " and " + std::to_string(i + 1) + " are the same");
      return {};
    }
    yaw[i] = yaw_of(d);
    pitch[i] = pitch_of(d);
  }
  // turn[j]: the change of heading at point j (right turns positive).
  std::vector<float> turn(n + 1, 0.0f);
  // The first and last point keep a turn of 0, so the road's ends get no overlap.
  for (std::size_t j = 1; j < n; ++j) {
    turn[j] = signed_turn(yaw[j - 1], yaw[j]);
    // The overlap grows with the tangent of half the turn: 1.73 half widths at 120 degrees, and
    // without bound toward 180.
    if (std::fabs(turn[j]) > 120) {
      r.fail("points", "the road turns by more than 120 degrees at point " + std::to_string(j));
      return {};
    }
  }
  auto overlap = [&](std::size_t j, float half) {
    // No overlap into a gap: the road ends square there.
    if ((j > 0 && nodes[j].gap) || (j + 1 < nodes.size() && nodes[j + 1].gap)) return 0.0f;
    // A road 12 wide turning 90 degrees needs 6 * tan(45) = 6 m more at the joint; a 7.5 degree
    // step needs about 0.39 m.
    return half * std::tan(std::fabs(turn[j]) * 0.5f * math::kDegToRad);
  };
  // The roll that tips a box's right side down by one degree.
  const float right_down = (Quat::euler({0, 0, 1}) * Vec3::right()).y > 0 ? -1.0f : 1.0f;

  Value::Array parts;
  std::size_t built = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Node i + 1 describes the stretch from point i to point i + 1.
    if (nodes[i + 1].gap) continue;
    const float wide = (nodes[i].width + nodes[i + 1].width) * 0.5f;
    const float roll = right_down * (nodes[i].lean + nodes[i + 1].lean) * 0.5f;
    const Quat q = Quat::euler({pitch[i], yaw[i], roll});
    const Vec3 f = q * Vec3::forward(), u = q * Vec3::up(), rt = q * Vec3::right();
    const Vec3 mid = (pts[i] + pts[i + 1]) * 0.5f;
    const Vec3 euler{pitch[i], yaw[i], roll};
    // Counts built boxes only, so names stay consecutive across a gap, and the walls of a box
    // share its number.
    const std::size_t id = built++;
    // The joints overlap by what a bend needs to leave no gap on its outer side.
    const float a = overlap(i, wide * 0.5f), b = overlap(i + 1, wide * 0.5f);
    // Uneven overlaps move the centre along the road: a = 0 and b = 0.4 shift it 0.2 m ahead, so
    // the start stays put. Half the thickness down brings the top face to the points.
    const Vec3 at = mid + f * ((b - a) * 0.5f) - u * (thickness * 0.5f);
    parts.push_back(solid("s" + std::to_string(id), tag, at, euler, {wide, thickness, len[i] + a + b}, "box",
                          "BoxCollider", false, true, material));
    if (!walls.on || !nodes[i + 1].walls) continue;
    for (int side = -1; side <= 1; side += 2) {
      // A wall grows on the outer side of a bend and shrinks on the inner side.
      auto adjust = [&](std::size_t j) {
        const float t = turn[j];
        if (t == 0) return 0.0f;
        // In a right turn the outer side is the left one, side -1.
        const bool outer = (t > 0) == (side < 0);
        // The outer wall must reach round at its far face, so its thickness counts too. With width
        // 12, thickness 0.5 and a 90 degree turn it grows by 6.5 m and the inner one shrinks by 6
        // m.
        return outer ? overlap(j, wide * 0.5f + walls.thickness) : -overlap(j, wide * 0.5f);
      };
      const float s0 = adjust(i), s1 = adjust(i + 1);
      const float length = len[i] + s0 + s1;
      // Between tight bends the inner wall can vanish: a 10 m stretch with two 90 degree turns the
      // same way, 12 wide, leaves 10 - 6 - 6 = -2 m.
      if (length < 0.1f) continue;
      // Sideways by half the road plus half the wall, so the wall's inner face meets the road's
      // edge: 6.25 m for width 12 and thickness 0.5. In height it spans from the underside of the
      // road to `height` above its surface. Using the box's own axes makes the walls lean and
      // climb with it.
      const Vec3 w_at = mid + f * ((s1 - s0) * 0.5f) + rt * (static_cast<float>(side) * (wide + walls.thickness) * 0.5f) +
                        u * ((walls.height - thickness) * 0.5f);
      parts.push_back(solid((side < 0 ? "l" : "r") + std::to_string(id), walls.tag, w_at, euler,
                            {walls.thickness, walls.height + thickness, length}, "box", "BoxCollider", false, true,
                            walls.material));
    }
  }
  return group(name, std::move(parts));
}

Value box(Reader& r, const std::string& name, const Roads& roads) {
  float base = 0;
  const Vec3 at = where(r, roads, base);
  const Vec3 size = r.size("size");
  const Vec3 euler{r.number("pitch", 0), base + r.number("yaw", 0), r.number("roll", 0)};
  const bool trigger = r.flag("trigger", false);
  const bool visible = r.flag("visible", true);
  const std::string material = r.text("material"), tag = r.text("tag");
  return solid(name, tag, at, euler, size, "box", "BoxCollider", trigger, visible, material);
}

// `at` is the middle of the ramp's foot; it rises toward its heading.
Value ramp(Reader& r, const std::string& name, const Roads& roads) {
  float base = 0;
  const Vec3 at = where(r, roads, base);
  const Vec3 size = r.size("size");
  const float yaw = base + r.number("yaw", 0);
  const std::string material = r.text("material"), tag = r.text("tag");
  // Lifted by half its height because the solid is placed by its centre; x and z stay in the
  // middle of the footprint.
  return solid(name, tag, at + Vec3{0, size.y * 0.5f, 0}, {0, yaw, 0}, size, "wedge", "WedgeCollider", false, true,
               material);
}

Value zone(Reader& r, const std::string& name, const Roads& roads) {
  float base = 0;
  const Vec3 at = where(r, roads, base);
  const Vec3 size = r.size("size");
  const float yaw = base + r.number("yaw", 0);
  const std::string tag = r.text("tag"), material = r.text("material");
  // A trigger in each case, but drawn only when it names a material.
  return solid(name, tag, at, {0, yaw, 0}, size, "box", "BoxCollider", true, !material.empty(), material);
}

// A row "on" a road follows it from "from_s" to "to_s", "x" (to "x_to") right of its centre.
Value row(Reader& r, const std::string& name, const Roads& roads) {
  const std::string prefab = r.text("prefab");
  const CentreLine* line = nullptr;
  Vec3 from, to;
  float s0 = 0, s1 = 0, x0 = 0, x1 = 0, y = 0;
  if (r.find("on")) {
    line = road_named(r, roads);
    s0 = r.number("from_s", 0), s1 = r.number("to_s", 0);
    // Without "x_to" the row keeps the same distance from the centre line throughout.
    x0 = r.number("x", 0), x1 = r.number("x_to", x0), y = r.number("y", 0);
  } else {
    from = r.vec3("from", true), to = r.vec3("to", true);
  }
  const int count = r.count("count");
  const float yaw = r.number("yaw", 0);
  if (prefab.empty()) r.fail("prefab", "missing");
  // Needed before the loop: an unknown road leaves `line` null, which would otherwise pass for a
  // row given by "from" and "to".
  if (!r.ok()) return {};
  Value::Array copies;
  for (int i = 0; i < count; ++i) {
    // Both ends get a copy: z from 20 to 100 with count 5 gives 20, 40, 60, 80 and 100. A single
    // copy stands at the start, which avoids dividing by 0.
    const float t = count == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(count - 1);
    Value::Object o{{"prefab", prefab}, {"name", prefab + std::to_string(i)}};
    const Vec3 at = line ? station(*line, math::lerp(s0, s1, t), math::lerp(x0, x1, t), y) : math::lerp(from, to, t);
    place(o, at, {0, yaw, 0});
    copies.push_back(Value(std::move(o)));
  }
  return group(name, std::move(copies));
}

// One prefab copy: a prop by the road, a flyer's loop over it.
Value prop(Reader& r, const std::string& name, const Roads& roads) {
  const std::string prefab = r.text("prefab");
  float base = 0;
  const Vec3 at = where(r, roads, base);
  const float yaw = base + r.number("yaw", 0);
  // text does not fault a missing key, so a required one is checked by its empty result.
  if (prefab.empty()) r.fail("prefab", "missing");
  if (!r.ok()) return {};
  Value::Object o{{"prefab", prefab}, {"name", name}};
  place(o, at, {0, yaw, 0});
  return Value(std::move(o));
}

Value marker(Reader& r, const std::string& name, const Roads& roads) {
  float base = 0;
  const Vec3 at = where(r, roads, base);
  const float yaw = base + r.number("yaw", 0);
  const std::string tag = r.text("tag");
  Value::Object o = node(name, tag);
  place(o, at, {0, yaw, 0});
  return Value(std::move(o));
}

// Points named p0, p1, ..., each facing the next; the last faces as the one before it.
Value path(Reader& r, const std::string& name) {
  const std::vector<Vec3> pts = r.points("points", 1);
  if (!r.ok()) return {};
  Value::Array points;
  Vec3 euler;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (i + 1 < pts.size()) {
      const Vec3 d = pts[i + 1] - pts[i];
      // `euler` lives outside the loop, so the last point, or one within a millimetre of the next,
      // keeps the facing before it. A path of one point faces along zero rotation.
      if (d.sqr_length() > 1e-6f) euler = {pitch_of(d), yaw_of(d), 0};
    }
    Value::Object o = node("p" + std::to_string(i), "");
    place(o, pts[i], euler);
    points.push_back(Value(std::move(o)));
  }
  return group(name, std::move(points));
}

}  // namespace

// `error` must be empty on entry, as the Reader treats it as the fault flag. Whatever a builder
// made is dropped once a fault is set, so callers never get half an object.
Value build_piece(const Value& piece, std::size_t index, std::string& error, Roads& roads) {
  if (!piece.is_object()) {
    error = "expected a piece object";
    return {};
  }
  Reader r(piece, error);
  const std::string kind = r.text("kind");
  // An unnamed piece takes its kind and index: a box at index 2 is "box2".
  const std::string name = r.text("name", kind + std::to_string(index));
  if (name.find('/') != std::string::npos) r.fail("name", "a name cannot hold '/'");
  Value out;
  if (kind == "road") out = road(r, name, roads);
  else if (kind == "box") out = box(r, name, roads);
  else if (kind == "ramp") out = ramp(r, name, roads);
  else if (kind == "zone") out = zone(r, name, roads);
  else if (kind == "row") out = row(r, name, roads);
  else if (kind == "prop") out = prop(r, name, roads);
  else if (kind == "marker") out = marker(r, name, roads);
  else if (kind == "path") out = path(r, name);
  else r.fail("kind", kind.empty() ? "missing" : "unknown kind \"" + kind + "\"");
  r.finish();
  return r.ok() ? out : Value();
}

}  // namespace sd::layout
