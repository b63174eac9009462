/*
 * Turns road legs into centre-line points and measures distances along such a line. expand_legs
 * walks the legs in order, carrying the current node and heading from one leg into the next, and
 * each leg appends nodes whose width, lean, walls and gap describe the stretch that ends at them.
 * CentreLine works on bare points: it sums the straight lengths between them once, and its lookups
 * search those sums, so a distance counts the chords of a bend and not its ideal arc.
 */
#include "platform/scene/layout_course.h"

#include <algorithm>
#include <cmath>

namespace sd::layout {

namespace {

constexpr float kArcStep = 7.5f;     // degrees of a bend per box
constexpr float kTaperStep = 5;      // metres per box while the width changes
constexpr int kCrestSteps = 12;      // boxes over a hill
constexpr float kLimit = 1e5f;       // metres or degrees in a leg

const char* const kLegKeys[] = {"go", "turn", "radius", "bank", "crest", "length", "gap", "drop", "rise", "width", "walls"};

bool known(const std::string& k) {
  return std::any_of(std::begin(kLegKeys), std::end(kLegKeys), [&](const char* n) { return k == n; });
}

// Reads a number of a leg; false (with the error set) when present but not a usable number.
bool number(const Value& leg, const char* key, float& out, bool positive, std::string& error) {
  const Value* v = leg.find(key);
  // An absent key leaves `out` alone, so the caller's starting value is the default.
  if (!v) return true;
  if (!v->is_number() || !std::isfinite(v->as_number()) || std::fabs(v->as_number()) > kLimit) {
    error = std::string(key) + ": expected a finite number";
    return false;
  }
  out = static_cast<float>(v->as_number());
  // Tested after narrowing to float, so a tiny double that becomes 0 is refused too.
  if (positive && !(out > 0)) {
    error = std::string(key) + ": expected a number above 0";
    return false;
  }
  return true;
}

// Heading 0 looks along +z and 90 along +x.
Vec3 flat_forward(float heading) {
  const float r = heading * math::kDegToRad;
  return {std::sin(r), 0, std::cos(r)};
}

}  // namespace

std::vector<RoadNode> expand_legs(const Value& legs, Vec3 from, float heading, float width, std::string& error) {
  std::vector<RoadNode> nodes;
  if (!legs.is_array() || legs.as_array().empty()) {
    error = "legs: expected an array of legs";
    return nodes;
  }
  RoadNode here{from, width, 0, true, false};
  nodes.push_back(here);
  const auto& list = legs.as_array();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Value& leg = list[i];
    const std::string where = "legs[" + std::to_string(i) + "]: ";
    if (!leg.is_object()) {
      error = where + "expected a leg object";
      return {};
    }
    for (const auto& [k, v] : leg.as_object())
      if (!known(k)) {
        error = where + k + ": unknown key";
        return {};
      }
    float go = 0, turn = 0, radius = 30, bank = 0, crest = 0, length = 0, gap = 0, drop = 0, rise = 0;
    // A leg without "width" ends as wide as it began, which also keeps a straight in one box.
    float end_width = here.width;
    std::string e;
    if (!number(leg, "go", go, true, e) || !number(leg, "turn", turn, false, e) ||
        !number(leg, "radius", radius, true, e) || !number(leg, "bank", bank, false, e) ||
        !number(leg, "crest", crest, false, e) || !number(leg, "length", length, true, e) ||
        !number(leg, "gap", gap, true, e) || !number(leg, "drop", drop, false, e) || !number(leg, "rise", rise, false, e) ||
        !number(leg, "width", end_width, true, e)) {
      error = where + e;
      return {};
    }
    bool walls = true;
    if (const Value* w = leg.find("walls")) {
      if (!w->is_bool()) {
        error = where + "walls: expected true or false";
        return {};
      }
      walls = w->as_bool();
    }
    const int kinds = (leg.find("go") ? 1 : 0) + (leg.find("turn") ? 1 : 0) + (leg.find("crest") ? 1 : 0) +
                      (leg.find("gap") ? 1 : 0);
    if (kinds != 1) {
      error = where + "expected one of go, turn, crest or gap";
      return {};
    }
    if (leg.find("crest") && !leg.find("length")) {
      error = where + "length: a crest needs its length";
      return {};
    }
    if (std::fabs(turn) > 180) {
      error = where + "turn: at most 180 degrees a leg";
      return {};
    }

    // Copies, because `add` overwrites `here` while later steps still measure from the start of
    // the leg.
    const float start_width = here.width;
    const Vec3 start = here.at;
    auto add = [&](Vec3 at, float t, float lean, bool is_gap) {
      here = {at, start_width + (end_width - start_width) * t, lean, walls, is_gap};
      nodes.push_back(here);
    };
    if (leg.find("go")) {
      // Each box has a single width, so a taper is cut into steps: 60 m from 12 to 8 wide gives 12
      // boxes.
      const int steps = end_width != start_width ? std::max(1, static_cast<int>(std::ceil(go / kTaperStep))) : 1;
      const Vec3 f = flat_forward(heading);
      for (int k = 1; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        add(start + f * (go * t) + Vec3{0, rise * t, 0}, t, 0, false);
      }
    } else if (leg.find("turn")) {
      // Rounded up so that no step exceeds kArcStep: 90 degrees gives 12 steps of 7.5, 100 gives
      // 14 of about 7.14.
      const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / kArcStep)));
      const float step = turn / static_cast<float>(steps);
      // The chord that keeps both ends on the circle: radius 40 and a 7.5 degree step give about
      // 5.23 m.
      const float chord = 2 * radius * std::sin(std::fabs(step) * 0.5f * math::kDegToRad);
      // A left bend flips the sign, so a positive bank leans into the bend either way.
      const float lean = turn > 0 ? bank : -bank;
      Vec3 at = start;
      for (int k = 1; k <= steps; ++k) {
        // Each chord leaves at the heading halfway through its piece of the arc.
        const Vec3 f = flat_forward(heading + step * (static_cast<float>(k) - 0.5f));
        at = at + f * chord + Vec3{0, rise / static_cast<float>(steps), 0};
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        // The last node is level for the next leg. A road box averages the leans of its ends, so
        // bank 8 over 12 steps rolls the first and last box by 4 and the others by 8; a bend of
        // one step gets no bank.
        add(at, t, k == steps ? 0 : lean, false);
      }
      heading += turn;
    } else if (leg.find("crest")) {
      const Vec3 f = flat_forward(heading);
      for (int k = 1; k <= kCrestSteps; ++k) {
        const float t = static_cast<float>(k) / kCrestSteps;
        // One full cosine wave: 0 at both ends and `crest` in the middle, level where it meets the
        // next leg unless "rise" tilts it. Crest 5 lifts 2.5 m at a quarter of the length.
        const float lift = crest * 0.5f * (1 - std::cos(2 * 3.14159265f * t)) + rise * t;
        add(start + f * (length * t) + Vec3{0, lift, 0}, t, 0, false);
      }
    } else {
      add(start + flat_forward(heading) * gap - Vec3{0, drop, 0}, 1, 0, true);
    }
  }
  return nodes;
}

// along_ gets one entry per point, starting at 0, and never decreases, which the search in segment
// relies on.
CentreLine::CentreLine(std::vector<Vec3> points) : points_(std::move(points)) {
  float s = 0;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) s += (points_[i] - points_[i - 1]).length();
    along_.push_back(s);
  }
}

// Index of the stretch holding `s`; at a shared point the later one wins. With sums 0, 10, 30, s =
// 10 gives 1, s = -5 gives 0 and s = 99 gives 1. Callers need at least two points.
std::size_t CentreLine::segment(float s) const {
  const auto it = std::upper_bound(along_.begin(), along_.end(), s);
  const std::size_t i = static_cast<std::size_t>(it - along_.begin());
  return std::clamp<std::size_t>(i == 0 ? 0 : i - 1, 0, points_.size() >= 2 ? points_.size() - 2 : 0);
}

Vec3 CentreLine::at(float s) const {
  if (points_.empty()) return {};
  if (points_.size() == 1) return points_[0];
  const std::size_t i = segment(s);
  const float len = along_[i + 1] - along_[i];
  const float t = len > 0 ? std::clamp((s - along_[i]) / len, 0.0f, 1.0f) : 0.0f;
  return math::lerp(points_[i], points_[i + 1], t);
}

// Constant along a stretch, with a jump at each point; slope does not count.
float CentreLine::heading(float s) const {
  if (points_.size() < 2) return 0;
  const Vec3 d = points_[segment(s) + 1] - points_[segment(s)];
  return std::atan2(d.x, d.z) * math::kRadToDeg;
}

}  // namespace sd::layout
