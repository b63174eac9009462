/*
 * Keeps the run's clock and turns track contacts into texts and sounds. The start trigger sets the
 * clock going, update adds each frame's time while it runs, and the first fail, Finish or
 * finishline trigger stops it for good. Only Finish goes on to the panel texts and the saved best
 * time; the finishline of a race just plays the sound.
 */
#include "game/driving/runhud.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "game/common/lap_time.h"
#include "game/common/scene_ops.h"
#include "game/driving/gameplay.h"
#include "game/menu/mainmanu.h"
#include "game/state/saved_keys.h"
#include "game/state/saved_progress.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/car_controller.h"

namespace game {

namespace {

void say(sd::Text* t, const std::string& s) {
  if (t) t->text = s;
}

void play(sd::AudioSource* a) {
  if (a) a->play();
}

// Why a fail zone ended the run, from what the level calls it.
std::string failure_of(const sd::GameObject& zone) {
  const std::string& n = zone.name();
  // The first match wins, so a name with both "police" and "net" in it counts as caught by the
  // police. The search is case-sensitive.
  if (n.find("police") != std::string::npos) return "Caught by the police";
  if (n.find("net") != std::string::npos) return "Off the road";
  if (n.find("oil") != std::string::npos) return "Into the oil: a fail zone";
  return "Into a fail zone";
}

}  // namespace

void runhud::start() {
  time_ = 0;
  running_ = ended_ = false;
  ops::hide(finish_banner);
  // Fills in the coin and time texts at once; the clock is not running yet, so no time is added.
  update();
}

void runhud::update() {
  if (running_) time_ += world().time().delta;
  say(coins_txt, "Coins " + std::to_string(gameplay::coin_coint));
  say(time_txt, lap_time(time_));
}

void runhud::on_trigger_enter(sd::Collider& other) {
  // Also keeps a start gate crossed after the end from setting the clock going again.
  if (ended_) return;
  if (other.compare_tag("start")) {
    running_ = true;
  } else if (other.compare_tag("fail")) {
    ended_ = true;
    running_ = false;
    say(fail_reason, failure_of(other.game_object()));
    play(engine_off);
  } else if (other.compare_tag("Finish")) {
    finish();
  } else if (other.compare_tag("finishline")) {
    ended_ = true;
    running_ = false;
    play(finish_sound);
  }
}

void runhud::finish() {
  ended_ = true;
  running_ = false;
  ops::show(finish_banner);
  play(finish_sound);
  say(banked_txt, "Coins banked " + std::to_string(gameplay::coin_coint));
  say(run_time_txt, "Time " + lap_time(time_));
  const int level = mainmanu::levelno;
  // The banner, coins and time are already set by now; only the best time is skipped for a level
  // outside 1 to 30.
  if (level < 1 || level > 30) return;
  sd::Prefs& prefs = world().prefs();
  const std::string key = keys::best_time(level);
  // Rounds to whole hundredths instead of cutting off: 83.456 seconds is stored as 8346.
  const int run = static_cast<int>(std::lround(time_ * 100));
  const bool had = prefs.has_key(key);
  const int best = had ? prefs.get_int(key) : run;
  // The first run on a level is always saved. After that only a shorter time replaces the saved
  // one, and an equal time shows the old best.
  if (!had || run < best) {
    if (!prefs.set_int(key, run)) progress::say_not_saved(world());
    say(best_txt, had ? "New best time!" : "Best " + lap_time(time_));
  } else {
    say(best_txt, "Best " + lap_time(static_cast<float>(best) / 100));
  }
}

void runhud::on_collision_enter(sd::Collision& collision) {
  (void)collision;
  const float speed = spd ? spd->speed_at_contact() : 0.0f;
  const double now = world().time().time;
  // Crash sounds are at least half a second apart: after one at 10.0 a hit at 10.3 is silent and
  // one at 10.5 sounds. The starting value of -1 lets the first one through.
  if (speed < crash_speed || (last_crash_ >= 0 && now - last_crash_ < 0.5)) return;
  last_crash_ = now;
  play(crash_sound);
}

SD_COMPONENT(runhud) {
  f.field("spd", &runhud::spd);
  f.field("coins_txt", &runhud::coins_txt);
  f.field("time_txt", &runhud::time_txt);
  f.field("finish_banner", &runhud::finish_banner);
  f.field("finish_sound", &runhud::finish_sound);
  f.field("fail_reason", &runhud::fail_reason);
  f.field("banked_txt", &runhud::banked_txt);
  f.field("run_time_txt", &runhud::run_time_txt);
  f.field("best_txt", &runhud::best_txt);
  f.field("crash_sound", &runhud::crash_sound);
  f.field("engine_off", &runhud::engine_off);
  f.field("crash_speed", &runhud::crash_speed);
}

}  // namespace game
