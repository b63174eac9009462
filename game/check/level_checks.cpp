/*
 * Gathers the distinct level objects that the gameplay components refer to, surveys each into a
 * Level record, then runs four checks that append findings to one list. The Level record is the
 * state the checks share: the survey fills its boxes and magnet flag, and check_ramps adds the
 * flights. The coin check reads those flights, so it has to run after the ramp check; run earlier,
 * it would report coins placed along a jump as out of reach.
 */
#include "game/check/level_checks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "game/check/scene_refs.h"
#include "game/check/shapes.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace game::check {

namespace {

constexpr int kLevels = 30;
constexpr float kCarRoof = 1.5f;      // m above the road the car's body reaches
constexpr float kMagnetPull = 15;     // m: coins this close fly to the car while the magnet is on
constexpr float kRoadNarrowest = 3;   // m: solids narrower than this are walls, posts and kerbs
constexpr float kTargetAbove = 4;     // m a landing target may float above its road
constexpr float kTargetBelow = 0.5f;  // m it may sink into it

// One level as the checks see it. The record owns none of the scene objects: it and its boxes hold
// plain pointers, so the scene must outlive it.
struct Level {
  int number = 0;
  sd::GameObject* root = nullptr;
  std::vector<sd::GameObject*> objects;
  std::vector<SolidBox> roads, fail_zones;
  std::vector<std::pair<sd::Vec3, sd::Vec3>> flights;  // ramp to landing target
  bool magnet = false;
};

sd::Vec3 at(const sd::GameObject* o) { return o->transform().position(); }

Level survey(int number, sd::GameObject* root) {
  // The flights start empty here, because landing targets come from the boost components rather
  // than from the level's own objects.
  Level l{number, root, subtree(*root), {}, {}, {}, false};
  for (sd::GameObject* o : l.objects) {
    if (o->compare_tag("coinmove")) l.magnet = true;
    for (const SolidBox& b : boxes_of(*o)) {
      if (b.trigger && o->compare_tag("fail")) l.fail_zones.push_back(b);
      // Size alone makes a solid a road: a 4 by 40 m slab counts, while a 0.5 by 40 m kerb does
      // not because its narrow side is under 3 m.
      if (!b.trigger && b.narrow_side() >= kRoadNarrowest) l.roads.push_back(b);
    }
  }
  return l;
}

// The point must lie over the top face itself, with no margin. A target 3 m above the face passes,
// one 1 m below it fails, and so does one beside the road at any height.
bool over_road(const Level& l, sd::Vec3 p) {
  return std::any_of(l.roads.begin(), l.roads.end(), [p](const SolidBox& road) {
    const auto h = road.height_over_top(p);
    return h && *h >= -kTargetBelow && *h <= kTargetAbove;
  });
}

// The coin's own reach: its trigger sphere's radius in metres.
float coin_radius(const sd::GameObject& coin) {
  // Stays 0 for a coin without a trigger collider, which is then judged by its centre alone.
  float r = 0;
  for (const auto& c : coin.components())
    if (const auto* col = dynamic_cast<const sd::Collider*>(c.get()); col && col->is_trigger) {
      const sd::ShapeDesc s = col->shape();
      const sd::Vec3 scale = coin.transform().lossy_scale();
      const float k = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
      // A sphere's size.x is used as its radius, other shapes count half their longest side, and
      // the largest axis scale applies to both. A 1 by 2 by 1 box at scale 1.5 gives 1.5 m. With
      // several triggers the widest wins.
      r = std::max(
          r, (s.kind == sd::ShapeDesc::Kind::Sphere ? s.size.x : std::max({s.size.x, s.size.y, s.size.z}) / 2) * k);
    }
  return r;
}

// The coin's radius and the magnet's pull widen the road sideways as well as up and down. For a
// 0.5 m coin without a magnet, heights from -0.5 to 2 m over the top pass; with a magnet the range
// is -15.5 to 17 m.
bool within_reach(const Level& l, sd::Vec3 p, float radius) {
  const float pull = l.magnet ? kMagnetPull : 0;
  for (const SolidBox& road : l.roads) {
    const auto h = road.height_over_top(p, radius + pull);
    if (h && *h >= -radius - pull && *h <= kCarRoof + radius + pull) return true;
  }
  // A flight is taken as the straight line from ramp to target, not as an arc, with the same
  // allowance around it in all directions.
  return std::any_of(l.flights.begin(), l.flights.end(), [&](const auto& f) {
    return distance_to_segment(p, f.first, f.second) <= kCarRoof + radius + pull;
  });
}

void check_shape(const Level& l, std::vector<Finding>& out) {
  const std::string name = l.root->path();
  // Only the root's own flag matters; objects below it may be saved shown.
  if (l.root->active_self())
    out.push_back({name, "saved shown: every level object is saved hidden, and gameplay shows the chosen one"});
  const auto finishes = tagged(*l.root, "Finish");
  if (finishes.empty())
    out.push_back({name, "has no \"Finish\" zone"});
  else if (finishes.size() > 1)
    out.push_back({name, "has " + std::to_string(finishes.size()) + " \"Finish\" zones; a level has exactly one"});
  if (tagged(*l.root, "start").empty()) out.push_back({name, "has no start gate (a \"start\" zone)"});
}

// Each ramp carries the car toward boost.Way[k-1]; in levels 4 and 19 the ramps after the
// first also toward Way1[0] and Way1[1].
void check_ramps(Level& l, const std::vector<const sd::Component*>& boosts, std::vector<Finding>& out) {
  const auto ramps = tagged(*l.root, "jump");
  if (!ramps.empty() && boosts.empty())
    out.push_back({ramps.front()->path(), "a ramp, but no boost component in the scene carries the car over it"});
  // Ramps of one level share targets, so a misplaced target is reported once, for the first ramp
  // that leads to it. An unset target is still reported for each ramp.
  std::set<const sd::GameObject*> reported;
  for (std::size_t i = 0; i < ramps.size(); ++i) {
    // Way counts from 0 and levels from 1, so level 7 uses Way[6].
    std::vector<std::pair<const char*, int>> targets = {{"Way", l.number - 1}};
    // "First" means first in scene order, so reordering the ramps of levels 4 or 19 changes which
    // one skips the Way1 target.
    if (i > 0 && (l.number == 4 || l.number == 19)) targets.push_back({"Way1", l.number == 4 ? 0 : 1});
    for (const sd::Component* b : boosts)
      for (const auto& [field, index] : targets) {
        sd::GameObject* target = ref(*b, field, index);
        if (!target) {
          out.push_back({ramps[i]->path(),
                         "a ramp without its landing target: " + field_place(*b, field, index) + " is not set"});
          continue;
        }
        // Recorded even when the target is not over a road, so a misplaced target does not also
        // make the coins along the flight look unreachable.
        l.flights.push_back({at(ramps[i]), at(target)});
        if (!over_road(l, at(target)) && reported.insert(target).second)
          out.push_back({ramps[i]->path(),
                         "its landing target \"" + target->path() + "\" is not over a road of " + l.root->path()});
      }
  }
}

void check_coins(const Level& l, std::vector<Finding>& out) {
  for (sd::GameObject* coin : l.objects) {
    if (!coin->compare_tag("coin")) continue;
    const sd::Vec3 p = at(coin);
    // The coin's centre is tested, not its radius, and a coin inside two overlapping zones gives
    // two findings.
    for (const SolidBox& zone : l.fail_zones)
      if (zone.contains(p)) out.push_back({coin->path(), "lies inside the fail zone \"" + zone.object->path() + "\""});
    if (!within_reach(l, p, coin_radius(*coin)))
      out.push_back(
          {coin->path(), "out of the car's reach: no road of " + l.root->path() + " or ramp flight passes close by"});
  }
}

// Runs only for a level with a police zone, and checks all four cars of each driver because any of
// them may be the one in play. Findings name the first zone, whichever car is at fault.
void check_police(const Level& l, const std::vector<const sd::Component*>& drivers, std::vector<Finding>& out) {
  const auto zones = tagged(*l.root, "policecube");
  if (zones.empty()) return;
  for (const sd::Component* g : drivers) {
    // Unset fields are joined into one finding per driver, such as "policecar2, policecar4"; a car
    // that is set but cannot drive gets its own.
    std::string missing;
    for (int car = 1; car <= 4; ++car) {
      const std::string field = "policecar" + std::to_string(car);
      sd::GameObject* police = ref(*g, field);
      if (!police)
        missing += (missing.empty() ? "" : ", ") + field;
      else if (!police->get_component<sd::Rigidbody>() || components_named({police}, "policeforce").empty())
        out.push_back({zones.front()->path(), "its police car \"" + police->path() +
                                                  "\" cannot drive: it needs a Rigidbody and a policeforce"});
    }
    if (!missing.empty())
      out.push_back({zones.front()->path(), "a police zone without its police car: " + g->game_object().path() +
                                                " gameplay has no " + missing});
  }
}

}  // namespace

void check_levels(const std::vector<sd::GameObject*>& objects, std::vector<Finding>& out) {
  const auto drivers = components_named(objects, "gameplay");
  const auto boosts = components_named(objects, "boost");
  std::vector<Level> levels;
  for (const sd::Component* g : drivers) {
    for (const char* gate : {"w1", "w2"})
      if (!ref(*g, gate))
        out.push_back({g->game_object().path(), field_place(*g, gate) + " is not set: the start gate hides nothing"});
    for (int n = 1; n <= kLevels; ++n) {
      const std::string field = "level" + std::to_string(n);
      sd::GameObject* root = ref(*g, field);
      if (!root) {
        out.push_back({g->game_object().path(),
                       field_place(*g, field) + " is not set: level " + std::to_string(n) + " shows nothing"});
        continue;
      }
      // An object used in several slots or by several drivers is surveyed once, under the first
      // number met. If level3 and level9 name the same object, its ramps are checked against
      // Way[2] only.
      if (std::none_of(levels.begin(), levels.end(), [root](const Level& l) { return l.root == root; }))
        levels.push_back(survey(n, root));
    }
  }
  for (Level& l : levels) {
    check_shape(l, out);
    check_ramps(l, boosts, out);
    check_coins(l, out);
    check_police(l, drivers, out);
  }
}

}  // namespace game::check
