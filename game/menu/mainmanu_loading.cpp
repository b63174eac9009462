// Mode, map and level choice, and the loading screen that opens the driving scene.

#include <string>

#include "game/ads/ads.h"
#include "game/common/scene_ops.h"
#include "game/menu/mainmanu.h"
#include "game/state/scene_names.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/ui/ui_components.h"

namespace game {

using ops::hide;
using ops::play;
using ops::show;

// formod is settled here, before a level is picked, since choose_level() does not set it.
void mainmanu::modetolevel() {
  formod = 1;
  play(btn);
  hide(mode_panel);
  show(level_panel);
}

void mainmanu::modetorace() {
  formod = 2;
  play(btn);
  hide(mode_panel);
  show(racing_mode);
}

void mainmanu::modetocar() {
  play(btn);
  hide(mode_panel);
  show(car_panel);
}

void mainmanu::leveltomode() {
  play(btn);
  show(mode_panel);
  hide(level_panel);
}

void mainmanu::racingtomode() {
  play(btn);
  hide(racing_mode);
  show(mode_panel);
}

void mainmanu::mountain() { choose_map(1); }
void mainmanu::desert() { choose_map(2); }
void mainmanu::snow() { choose_map(3); }

// levelno is left alone, so it is still the 0 from start() unless a level was chosen since.
void mainmanu::choose_map(int map) {
  f_mod = map;
  hide(racing_mode);
  start_sequence(loading());
}

// Locked levels are kept out by their lock images, not here.
void mainmanu::choose_level(int level) {
  levelno = level;
  start_sequence(loading());
}

// Setting b first lets update() run progress_display() while this sequence waits out its three
// seconds.
sd::Sequence mainmanu::loading() {
  b = 1;
  play(eng);
  hide(level_panel);
  if (Ads* ads = Ads::Instance(world())) {
    ads->ShowBannerRectangle();
    ads->ShowInterstitial();
  }
  show(loading_panel);
  co_await sd::wait(3.0f);
  world().load_scene(scenes::kDriving);
}

// From 1 at 40 a second the number reaches 100 after about 2.5 s, inside the 3 s wait, and then
// stops growing. An empty bar at 0.4 a second fills in the same 2.5 s.
void mainmanu::progress_display() {
  if (percent < 100) percent += 40 * world().delta_time();
  a = sd::math::floor_to_int(percent);
  if (per_txt) per_txt->text = std::to_string(a) + " %";
  if (img) img->fill = sd::math::clamp01(img->fill + 0.4f * world().delta_time());
}

}  // namespace game
