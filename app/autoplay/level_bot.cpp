#include "app/autoplay/level_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/autoplay/car_pedals.h"
#include "app/autoplay/json_text.h"
#include "app/autoplay/menu_walk.h"
#include "app/autoplay/taps.h"
#include "game/driving/gameplay.h"
#include "game/menu/mainmanu.h"
#include "game/state/saved_keys.h"
#include "game/vehicle/boost.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/store/settings_store.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/driving_line.h"
#include "platform/window/event_trigger.h"

namespace app::autoplay {

namespace {

constexpr float kKmh = 3.6f;
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kCrestGrip = 0.7f;       // share of gravity the line may ask over a crest
constexpr float kCrestBraking = 6.5f;    // m/s² to slow down for a crest or a narrow stretch
constexpr float kNarrow = 9;             // m: a road narrower than this is taken slower,
constexpr float kNarrowBase = 25, kNarrowPerMetre = 9;  // at this many km/h and per metre of width
constexpr float kBoostLook = 90;         // metres before a ramp at which the boost goes on
constexpr float kBoostMargin = 25;       // km/h under the line's limit to boost at all
constexpr float kSteerLookahead = 0.3f;  // seconds of the present turn rate steered against
constexpr float kHazardReach = 80;       // metres ahead at which a crash run turns for the oil
constexpr float kAboveTopSpeed = 10;    // km/h: a straight's line speed over the car's top
constexpr int kLevels = 30;

bool within(const sd::GameObject* o, const sd::GameObject* root) {
  for (const sd::Transform* t = &o->transform(); t; t = t->parent())
    if (&t->game_object() == root) return true;
  return false;
}

// The net under a whole course is not a zone one drives into.
bool covers_course(const sd::GameObject* o) {
  const sd::Vec3 s = o->transform().lossy_scale();
  return s.x * s.z > 10000;
}

float heading_of(sd::Vec3 d) { return std::atan2(d.x, d.z); }

// The tops of a road's boxes, start to end; across a gap the line runs straight on.
struct RoadPoint {
  sd::Vec3 at;
  float width = 12;
};

std::vector<RoadPoint> road_points(const sd::Transform& road) {
  std::vector<RoadPoint> line;
  for (std::size_t i = 0;; ++i) {
    const sd::Transform* s = road.find("s" + std::to_string(i));
    if (!s) break;
    const sd::Quat q = s->rotation();
    const sd::Vec3 f = q * sd::Vec3::forward();
    const sd::Vec3 scale = s->lossy_scale();
    const sd::Vec3 top = s->position() + q * sd::Vec3::up() * (scale.y * 0.5f);
    const sd::Vec3 back = top - f * (scale.z * 0.5f);
    if (line.empty() || (line.back().at - back).length() > 2) line.push_back({back, scale.x});
    line.push_back({top + f * (scale.z * 0.5f), scale.x});
  }
  return line;
}

// km/h over each point for what the bends do not cover: crests that would lift the car and
// narrow stretches; folded back along the line by the braking they need.
std::vector<float> road_caps(const std::vector<RoadPoint>& pts, const std::vector<float>& along, float top) {
  const std::size_t n = pts.size();
  std::vector<float> caps(n, top);
  auto slope = [&](std::size_t a, std::size_t b) {
    const sd::Vec3 d = pts[b].at - pts[a].at;
    return d.y / std::max(0.01f, std::sqrt(d.x * d.x + d.z * d.z));
  };
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const float over_the_top = slope(i - 1, i) - slope(i, i + 1);
    // A kink between a long piece and a short one is as sharp as the short one.
    const float span = std::min(along[i + 1] - along[i], along[i] - along[i - 1]);
    if (over_the_top > 1e-3f && span > 0)
      caps[i] = std::min(caps[i], std::sqrt(kCrestGrip * kGravity * span / over_the_top) * kKmh);
    if (pts[i].width < kNarrow) caps[i] = std::min(caps[i], kNarrowBase + kNarrowPerMetre * pts[i].width);
  }
  for (std::size_t i = n - 1; i-- > 0;) {
    const float v = caps[i + 1] / kKmh, d = along[i + 1] - along[i];
    caps[i] = std::min(caps[i], std::sqrt(v * v + 2 * kCrestBraking * d) * kKmh);
  }
  return caps;
}

// What a player sees of the driving scene while driving one level.
struct Drive {
  std::optional<sd::DrivingLine> line;
  std::vector<float> caps, along;
  std::size_t near = 0;
  sd::GameObject* root = nullptr;
  sd::GameObject* body = nullptr;
  sd::CarController* car = nullptr;
  game::boost* boost = nullptr;
  sd::EventTrigger* boost_button = nullptr;
  CarPedals pedals;
  std::vector<sd::GameObject*> ramps, hazards, police;
  sd::GameObject* finish = nullptr;
  double handed_over = 0;
  bool carried = false, boosting = false, has_heading = false;
  float last_heading = 0;
};

class Bot {
 public:
  Bot(sd::World& w, const LevelRequest& r, float dt, const std::function<void(const LevelResult&)>& report)
      : w_(w), r_(r), dt_(dt), report_(report), level_(r.level) {}

  void run(MenuResult* after) {
    begin_level();
    const int last = std::max(r_.level, r_.through);
    while (true) {
      if (w_.time().time > limit_)
        fail("no level-complete panel within " + std::to_string(static_cast<int>(r_.limit)) + " s; the car stands at " +
             where());
      if (!w_.failed_scene().empty()) fail("the scene \"" + w_.failed_scene() + "\" did not load");
      if (phase_ == Phase::Done) {
        res_.game_time = static_cast<float>(w_.time().time - began_);
        res_.coins_after = w_.prefs().get_int(game::keys::kCoins);
        res_.levels_after = w_.prefs().get_int(game::keys::kLevels);
        report_(res_);
        if (!res_.completed || level_ >= last) break;
        ++level_;
        begin_level();
        if (!click("gameplay.nxt")) {
          fail("the level-complete panel has no next button");
          continue;
        }
        phase_ = Phase::Loading;
      }
      act();
      if (phase_ == Phase::Done) continue;
      w_.step(dt_);
      ++res_.frames;
    }
    if (!res_.completed || !after) return;
    // The last level's next button: where it leads.
    if (!click("gameplay.nxt")) return;
    for (int i = 0; i < 3 || w_.load_pending(); ++i) w_.step(dt_);
    after->scene = w_.active_scene_name();
    after->unlocked = open_levels();
    after->levels = w_.prefs().get_int(game::keys::kLevels);
    after->levelno = game::mainmanu::levelno;
  }

 private:
  enum class Phase { Menu, Loading, Intro, Driving, Finishing, Done };

  void begin_level() {
    res_ = LevelResult{};
    res_.level = level_;
    res_.coins_before = w_.prefs().get_int(game::keys::kCoins);
    began_ = w_.time().time;
    limit_ = began_ + r_.limit;
    d_ = Drive{};
  }

  void fail(std::string why) {
    if (res_.failure.empty()) res_.failure = std::move(why);
    phase_ = Phase::Done;
  }

  void act() {
    switch (phase_) {
      case Phase::Menu: menu(); break;
      case Phase::Loading:
        if (w_.active_scene_name() == "gameplay" && !w_.load_pending()) phase_ = Phase::Intro;
        break;
      case Phase::Intro: intro(); break;
      case Phase::Driving: drive(); break;
      case Phase::Finishing: finishing(); break;
      case Phase::Done: break;
    }
  }

  bool click(const std::string& handler, bool prefix = false) { return tap(w_, handler, prefix); }

  // Level buttons of the menu that no lock image covers.
  int open_levels() {
    int n = 0;
    for (int k = 1; k <= kLevels; ++k) {
      sd::GameObject* lock = w_.find("Canvas/level_panel/level" + std::to_string(k) + "/lock");
      if (w_.find("Canvas/level_panel/level" + std::to_string(k)) && (!lock || !lock->active_self())) ++n;
    }
    return n;
  }

  // The level panel's button, once the walk through the menu has reached that panel.
  void menu() {
    std::string why;
    if (!walk_.step(w_, why)) {
      if (!why.empty()) fail(why);
      return;
    }
    const std::string n = std::to_string(level_);
    res_.unlocked = open_levels();
    sd::GameObject* lock = w_.find("Canvas/level_panel/level" + n + "/lock");
    if (click("mainmanu.level" + n)) phase_ = Phase::Loading;
    else if (lock && lock->active_in_hierarchy()) fail("level " + n + " is locked");
    else fail("the level panel has no button for level " + n);
  }

  std::string car_path(const std::string& rest) const { return autoplay::car_path(r_.car, rest); }

  void intro() {
    if (!click("start.skip")) return;  // the intro layer comes up with the scene
    const std::string level = "level" + std::to_string(level_);
    d_.root = w_.find(level);
    sd::GameObject* road = w_.find(level + "/road");
    if (!road || !d_.root) return fail(level + " has no road");
    d_.body = w_.find(car_path("car"));
    d_.car = d_.body ? d_.body->get_component<sd::CarController>() : nullptr;
    if (!d_.car) return fail("car " + std::to_string(r_.car) + " has no car controller");
    // On a straight the line asks more than this car's engine gives, so the gas stays down.
    sd::LineTuning tuning;
    tuning.top_speed = std::max(tuning.top_speed, d_.car->max_speed + kAboveTopSpeed);
    const std::vector<RoadPoint> pts = road_points(road->transform());
    std::vector<sd::Vec3> at;
    for (const RoadPoint& p : pts) at.push_back(p.at);
    d_.line.emplace(at, tuning);
    if (d_.line->empty()) return fail(level + "'s road has no pieces");
    d_.along.assign(at.size(), 0);
    for (std::size_t i = 1; i < at.size(); ++i) d_.along[i] = d_.along[i - 1] + (at[i] - at[i - 1]).length();
    d_.caps = road_caps(pts, d_.along, tuning.top_speed);

    d_.boost = d_.body ? d_.body->get_component<game::boost>() : nullptr;
    if (sd::GameObject* b = w_.find(car_path("controls/boost"))) d_.boost_button = b->get_component<sd::EventTrigger>();
    if (std::string missing = d_.pedals.find(w_, r_.car); !missing.empty()) return fail(missing);
    survey(pts);
    d_.handed_over = w_.time().time;
    phase_ = Phase::Driving;
  }

  // The level's objects as the driver sets out: what to boost for, what to keep clear of.
  void survey(const std::vector<RoadPoint>& pts) {
    Course& c = res_.course;
    for (sd::GameObject* o : w_.objects_in_order()) {
      if (!o->active_in_hierarchy() || !within(o, d_.root)) continue;
      if (o->compare_tag("jump")) d_.ramps.push_back(o);
      if (o->compare_tag("fail") && !covers_course(o)) d_.hazards.push_back(o);
      if (o->compare_tag("policecube")) ++c.police_zones;
      if (o->compare_tag("coin")) ++c.coins;
      if (o->compare_tag("Finish")) d_.finish = o;
      if (o->name().rfind("ramp", 0) == 0 && o->transform().parent() == &d_.root->transform())
        c.ramp_height = std::max(c.ramp_height, o->transform().lossy_scale().y);
    }
    for (int n = 1; n <= 4; ++n)
      if (sd::GameObject* p = w_.find("police/policecar" + std::to_string(n))) d_.police.push_back(p);
    c.jumps = static_cast<int>(d_.ramps.size());
    c.fail_zones = static_cast<int>(d_.hazards.size());
    c.width = 1e9f;
    for (const RoadPoint& p : pts) c.width = std::min(c.width, p.width);
    c.length = d_.along.back();
    if (d_.finish) {
      // Along the road to the point nearest the finish.
      float best = 1e30f;
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const float dist = (pts[i].at - d_.finish->transform().position()).length();
        if (dist < best) best = dist, c.length = d_.along[i];
      }
    }
  }

  void drive() {
    if (shown(car_path("panels/fail_panel"))) {
      res_.failed = true;
      res_.coins_collected = game::gameplay::coin_coint;
      release_all();
      if (!r_.crash) return fail("the failure panel came up at " + where() + nearest_hazard());
      phase_ = Phase::Done;
      return;
    }
    const bool carried = d_.boost && d_.boost->trig == 1;
    if (carried && !d_.carried) ++res_.carried;
    d_.carried = carried;

    const sd::Transform& t = d_.body->transform();
    const float kmh = d_.car->speed();
    sd::LinePedals p = d_.line->drive(t.position(), anticipated_forward(t), kmh);
    const float cap = cap_near(t.position(), std::max(0.0f, kmh) / kKmh * 0.5f + 5);
    if (kmh > cap - 2) p.gas = false;
    if (kmh > cap + 4) p.brake = true;
    if (r_.crash && game::gameplay::coin_coint > 0) aim_at_hazard(t, p);
    d_.pedals.press(p);
    use_boost(t, kmh, cap, p);
    // The finish trigger hides itself as the car enters it; the game then holds the brake.
    if (d_.finish && !d_.finish->active_self()) {
      res_.drive_time = static_cast<float>(w_.time().time - d_.handed_over);
      res_.coins_collected = game::gameplay::coin_coint;
      release_all();
      phase_ = Phase::Finishing;
    }
  }

  // Where the nose will point a moment from now at the present rate of turn: steering for that
  // instead of the present heading damps the swing a steering pedal gives at speed.
  sd::Vec3 anticipated_forward(const sd::Transform& t) {
    const float heading = heading_of(t.forward());
    const float rate = d_.has_heading ? std::remainder(heading - d_.last_heading, 2 * kPi) / dt_ : 0.0f;
    d_.last_heading = heading;
    d_.has_heading = true;
    const float ahead = heading + rate * kSteerLookahead;
    return {std::sin(ahead), 0, std::cos(ahead)};
  }

  // The lowest cap from the nearest point of the line to `lead` metres on.
  float cap_near(sd::Vec3 p, float lead) {
    std::size_t best = d_.near;
    float best_d = 1e30f;
    for (std::size_t i = d_.near; i < d_.caps.size() && i < d_.near + 6; ++i) {
      const float dist = (d_.line->points()[i] - p).length();
      if (dist < best_d) best_d = dist, best = i;
    }
    d_.near = best;
    float v = d_.caps[best];
    for (std::size_t i = best; i < d_.caps.size() && d_.along[i] <= d_.along[best] + lead; ++i) v = std::min(v, d_.caps[i]);
    return v;
  }

  void aim_at_hazard(const sd::Transform& t, sd::LinePedals& p) {
    sd::GameObject* target = nullptr;
    float best = 1e30f;
    for (sd::GameObject* h : d_.hazards) {
      const sd::Vec3 dir = h->transform().position() - t.position();
      if (sd::dot(dir, t.forward()) < 5) continue;  // behind or beside
      if (dir.length() < best) best = dir.length(), target = h;
    }
    if (!target || best > kHazardReach) return;
    const float err = std::remainder(heading_of(target->transform().position() - t.position()) - heading_of(t.forward()), 2 * kPi);
    p.right = err * sd::math::kRadToDeg > 1;
    p.left = err * sd::math::kRadToDeg < -1;
    p.brake = false;
    p.gas = true;
  }

  // The boost button: held on the way to a ramp and while a police car is out, when the line
  // leaves room for the speed.
  void use_boost(const sd::Transform& t, float kmh, float cap, const sd::LinePedals& p) {
    if (!d_.boost_button || !d_.boost) return;
    bool want = false;
    if (!p.brake && d_.boost->cc == 1 && kmh < std::min(cap, limit_ahead()) - kBoostMargin) {
      for (sd::GameObject* ramp : d_.ramps) {
        if (!ramp->active_self()) continue;
        const sd::Vec3 dir = ramp->transform().position() - t.position();
        if (sd::dot(dir, t.forward()) > 0 && dir.length() < kBoostLook) want = true;
      }
      for (sd::GameObject* police : d_.police)
        if (police->active_in_hierarchy()) want = true;
    }
    if (want && !d_.boosting) d_.boost_button->press();
    if (!want && d_.boosting) d_.boost_button->release();
    d_.boosting = want;
  }

  // The line's own limit a little ahead (bends and the braking for them).
  float limit_ahead() const {
    const auto& limits = d_.line->speed_limits();
    float v = 1e9f;
    for (std::size_t i = d_.near; i < limits.size() && i < d_.near + 8; ++i) v = std::min(v, limits[i]);
    return v;
  }

  void release_all() {
    d_.pedals.release();
    if (d_.boosting && d_.boost_button) d_.boost_button->release();
    d_.boosting = false;
  }

  void finishing() {
    if (shown(car_path("panels/cmplt_panel"))) {
      res_.completed = true;
      phase_ = Phase::Done;
    } else if (shown(car_path("panels/fail_panel"))) {
      fail("the failure panel came up after the finish");
    }
  }

  bool shown(const std::string& path) {
    sd::GameObject* o = w_.find(path);
    return o && o->active_in_hierarchy();
  }

  std::string where() {
    char buf[64];
    const sd::Vec3 p = d_.body ? d_.body->transform().position() : sd::Vec3{};
    std::snprintf(buf, sizeof buf, "%.1f, %.1f, %.1f", p.x, p.y, p.z);
    return buf;
  }

  // The failure zone the car stands nearest to, to say what it drove into.
  std::string nearest_hazard() {
    std::string name;
    float best = 1e30f;
    for (sd::GameObject* h : d_.hazards) {
      const float dist = (h->transform().position() - d_.body->transform().position()).length();
      if (dist < best) best = dist, name = h->name();
    }
    return name.empty() || best > 30 ? std::string(" (off the road)") : " (near " + name + ")";
  }

  sd::World& w_;
  LevelRequest r_;
  float dt_;
  const std::function<void(const LevelResult&)>& report_;
  int level_;
  LevelResult res_;
  Drive d_;
  Phase phase_ = Phase::Menu;
  MenuWalk walk_{r_.car, "mainmanu.modetolevel"};
  double began_ = 0, limit_ = 0;
};

}  // namespace

void play_levels(sd::World& world, const LevelRequest& request, float dt,
                 const std::function<void(const LevelResult&)>& report, MenuResult* after) {
  Bot(world, request, dt, report).run(after);
}

std::string to_json(const LevelRequest& r, const LevelResult& res) {
  const Course& c = res.course;
  std::string s = "{\"autoplay\": \"level\", \"level\": " + std::to_string(res.level) + ", \"car\": " + std::to_string(r.car) +
                  ", \"completed\": " + (res.completed ? "true" : "false") + ", \"failed\": " + (res.failed ? "true" : "false") +
                  ", \"game_time\": " + fixed(res.game_time) + ", \"drive_time\": " + fixed(res.drive_time) +
                  ", \"coins_collected\": " + std::to_string(res.coins_collected) + ", \"coins\": " +
                  std::to_string(res.coins_after) + ", \"levels\": " + std::to_string(res.levels_after) +
                  ", \"carried\": " + std::to_string(res.carried) + ", \"frames\": " + std::to_string(res.frames);
  if (res.unlocked >= 0) s += ", \"unlocked\": " + std::to_string(res.unlocked);
  s += ", \"course\": {\"length\": " + fixed(c.length) + ", \"jumps\": " + std::to_string(c.jumps) +
       ", \"ramp_height\": " + fixed(c.ramp_height) + ", \"fail_zones\": " + std::to_string(c.fail_zones) +
       ", \"police_zones\": " + std::to_string(c.police_zones) + ", \"width\": " + fixed(c.width) +
       ", \"coins\": " + std::to_string(c.coins) + "}";
  if (!res.failure.empty()) s += ", \"failure\": " + quoted(res.failure);
  return s + "}";
}

std::string to_json(const MenuResult& m) {
  return "{\"autoplay\": \"menu\", \"scene\": " + quoted(m.scene) + ", \"unlocked\": " + std::to_string(m.unlocked) +
         ", \"levels\": " + std::to_string(m.levels) + ", \"levelno\": " + std::to_string(m.levelno) + "}";
}

}  // namespace app::autoplay
