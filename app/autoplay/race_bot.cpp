/*
 * Plays one race from the menu to the race-complete panel and gathers its times, place and coins.
 * Each frame acts first and then steps the world, while the phase moves forward from menu through
 * loading, countdown and racing to the finish. countdown looks up the scene's objects once, and
 * race relies on them. The loop ends on a failure text, the finished flag or the time limit.
 */
#include "app/autoplay/race_bot.h"

#include <cmath>
#include <optional>

#include "app/autoplay/car_pedals.h"
#include "app/autoplay/json_text.h"
#include "app/autoplay/menu_walk.h"
#include "app/autoplay/taps.h"
#include "game/driving/gameplay.h"
#include "game/intro/start1.h"
#include "game/race/racecmplt.h"
#include "game/state/saved_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/store/settings_store.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/driving_line.h"

namespace app::autoplay {

namespace {

constexpr const char* kRoad = "mode2/track/road";
constexpr const char* kFinishTag = "finishline";

class Bot {
 public:
  Bot(sd::World& w, const RaceRequest& r, float dt) : w_(w), r_(r), dt_(dt) {}

  RaceResult run() {
    res_.coins_before = w_.prefs().get_int(game::keys::kCoins);
    while (res_.failure.empty() && !res_.finished) {
      // The limit is measured on the unscaled clock, whereas game_time and race_time are read from
      // the world's other clock, so they need not agree with it.
      if (w_.time().unscaled_time > r_.limit) {
        fail("no race-complete panel within " + std::to_string(static_cast<int>(r_.limit)) + " s");
        // Kept apart from the failure text because run_race gives exit status 3 for this and 2 for
        // other failures.
        res_.timed_out = true;
        break;
      }
      // Taps and pedals are set before the step, so the frame about to run already has them.
      act();
      w_.step(dt_);
      ++res_.frames;
      if (!w_.failed_scene().empty()) fail("the scene \"" + w_.failed_scene() + "\" did not load");
    }
    res_.game_time = static_cast<float>(w_.time().time);
    res_.coins_after = w_.prefs().get_int(game::keys::kCoins);
    return res_;
  }

 private:
  // Finished here means that the line has been crossed; the result's own finished flag waits for
  // the panel.
  enum class Phase { Menu, Loading, Countdown, Racing, Finished };

  void fail(std::string why) { res_.failure = std::move(why); }

  // One action a frame, as a player taps one thing at a time.
  void act() {
    switch (phase_) {
      case Phase::Menu: menu(); break;
      case Phase::Loading:
        if (w_.active_scene_name() == "gameplay" && !w_.load_pending()) phase_ = Phase::Countdown;
        break;
      case Phase::Countdown: countdown(); break;
      case Phase::Racing: race(); break;
      case Phase::Finished: finished(); break;
    }
  }

  bool click(const std::string& handler, bool prefix = false) { return tap(w_, handler, prefix); }

  // The map's button, once the walk through the menu has reached the racing panel.
  void menu() {
    std::string why;
    if (!walk_.step(w_, why)) {
      if (!why.empty()) fail(why);
      return;
    }
    if (click("mainmanu." + r_.map)) phase_ = Phase::Loading;
    else fail("the racing panel has no map \"" + r_.map + "\"");
  }

  std::string car_path(const std::string& rest) const { return autoplay::car_path(r_.car, rest); }

  void countdown() {
    // start_ also marks the set-up as done, so the lookups run on the first countdown frame only.
    // A failure part way through ends the run, which keeps race from meeting a null pointer.
    if (!start_) {
      for (sd::GameObject* o : w_.objects_in_order())
        if (auto* s = o->get_component<game::start1>(); s && s->is_active_and_enabled()) start_ = s;
      sd::GameObject* road = w_.find(kRoad);
      if (!start_ || !road) return fail("the driving scene has no race start or no road");
      line_.emplace(sd::DrivingLine::from_road(road->transform()));
      body_ = w_.find(car_path("car"));
      car_ = body_ ? body_->get_component<sd::CarController>() : nullptr;
      if (std::string missing = pedals_.find(w_, r_.car); !missing.empty()) return fail(missing);
      if (!car_) return fail("car " + std::to_string(r_.car) + " has no car controller");
      finish_ = nullptr;
      for (sd::GameObject* o : w_.objects_in_order())
        if (o->tag() == kFinishTag) finish_ = o;
      if (!finish_) return fail("the track has no finish line");
    }
    // The start is read from the text on screen, which must be exactly "GO". Calling race at once
    // presses the pedals in that same frame instead of one frame later.
    if (start_->txt && start_->txt->text == "GO") {
      go_time_ = w_.time().time;
      phase_ = Phase::Racing;
      race();
    }
  }

  void race() {
    if (!finish_->active_self()) {
      // The finish line hides itself as the car crosses; the game holds the brakes from here.
      res_.race_time = static_cast<float>(w_.time().time - go_time_);
      if (sd::GameObject* place = w_.find(car_path("car/race_number/place")))
        if (auto* t = place->get_component<sd::TextMesh>()) res_.position_text = t->text;
      phase_ = Phase::Finished;
      return;
    }
    sd::LinePedals p = line_->drive(body_->transform().position(), body_->transform().forward(), car_->speed());
    // A pedal is either down or up, so a part throttle holds the gas for that share of each second
    // since the start. With 0.6, t = 12.3 leaves 0.3 and keeps the gas, t = 12.8 leaves 0.8 and
    // lifts it. The line's own wish to lift is kept.
    if (p.gas && r_.throttle < 1) {
      const double t = w_.time().time - go_time_;
      p.gas = t - std::floor(t) < r_.throttle;
    }
    pedals_.press(p);
  }

  // Called each frame after the crossing until the panel shows; if it never does, the time limit
  // in run ends the wait. The prize is worked out from the position, not from the change in coins.
  void finished() {
    sd::GameObject* panel = w_.find(car_path("panels/race_cmplt"));
    if (!panel || !panel->active_in_hierarchy()) return;
    res_.position = game::gameplay::car_P;
    res_.prize = game::racecmplt::prize(res_.position);
    res_.finished = true;
  }

  sd::World& w_;
  RaceRequest r_;
  float dt_;
  RaceResult res_;
  Phase phase_ = Phase::Menu;
  // Built from r_, so r_ has to stay declared above it: members are initialised in order of
  // declaration.
  MenuWalk walk_{r_.car, "mainmanu.modetorace"};
  game::start1* start_ = nullptr;
  std::optional<sd::DrivingLine> line_;
  sd::GameObject* body_ = nullptr;
  sd::CarController* car_ = nullptr;
  CarPedals pedals_;
  sd::GameObject* finish_ = nullptr;
  double go_time_ = 0;
};

}  // namespace

RaceResult play_race(sd::World& world, const RaceRequest& request, float dt) { return Bot(world, request, dt).run(); }

std::string to_json(const RaceRequest& r, const RaceResult& s) {
  std::string out = "{\"map\":\"" + r.map + "\",\"car\":" + std::to_string(r.car) +
                    ",\"finished\":" + (s.finished ? "true" : "false") + ",\"position\":" + std::to_string(s.position) +
                    ",\"position_text\":\"" + s.position_text + "\",\"race_time\":" + fixed(s.race_time) +
                    ",\"game_time\":" + fixed(s.game_time) + ",\"prize\":" + std::to_string(s.prize) +
                    ",\"coins_before\":" + std::to_string(s.coins_before) +
                    ",\"coins_after\":" + std::to_string(s.coins_after);
  // The key is left out when there was no failure, so its presence alone marks a run that went
  // wrong.
  if (!s.failure.empty()) out += ",\"failure\":" + quoted(s.failure);
  return out + "}";
}

}  // namespace app::autoplay
