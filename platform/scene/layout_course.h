#pragma once
// A road given as legs a driver would name, instead of points:
//
//   "from": [0, 0, -15], "heading": 0, "legs": [
//     {"go": 120},                                   a straight
//     {"go": 60, "rise": 4, "width": 8},             a slope, narrowing to 8 m at its end
//     {"turn": 90, "radius": 40, "bank": 8},         a bend to the right, banked into it
//     {"crest": 5, "length": 80},                    up and over a hill and down again
//     {"gap": 25, "drop": 3},                        nothing for 25 m; the road goes on 3 m lower
//     {"go": 40, "walls": false}]                    no walls along this leg
//
// and the centre line of a built road, so that later pieces can stand at a distance along it.

#include <map>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/value.h"

namespace sd::layout {

// One point of the centre line with what the road is like from the point before it to here.
struct RoadNode {
  Vec3 at;
  float width = 12;
  float lean = 0;     // degrees the road tips down on its right (left when negative)
  bool walls = true;  // walls along the stretch that ends here
  bool gap = false;   // no road on the stretch that ends here
};

// The points of a road given by legs; the first is `from`. On a fault, `error` names the leg.
std::vector<RoadNode> expand_legs(const Value& legs, Vec3 from, float heading, float width, std::string& error);

// Distances along a road's centre line, gaps included.
class CentreLine {
 public:
  CentreLine() = default;
  explicit CentreLine(std::vector<Vec3> points);

  float length() const { return along_.empty() ? 0 : along_.back(); }
  // The point `s` metres from the start, clamped to the ends, and the heading there (degrees).
  Vec3 at(float s) const;
  float heading(float s) const;

 private:
  std::size_t segment(float s) const;
  std::vector<Vec3> points_;
  std::vector<float> along_;
};

using Roads = std::map<std::string, CentreLine>;

}  // namespace sd::layout
