// Level end, race end, the panels' buttons and respawn.

#include "game/ads/ads.h"
#include "game/common/scene_ops.h"
#include "game/driving/gameplay.h"
#include "game/menu/mainmanu.h"
#include "game/state/scene_names.h"
#include "game/vehicle/boost.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/pedal_button.h"

namespace game {

using ops::hide;
using ops::show;

namespace {
// At this level nxt returns to the menu: from 29 it moves on to 30, from 30 it loads the menu.
constexpr int kLastLevel = 30;

void press(sd::PedalButton* p) {
  if (p) p->pressing = true;
}
}  // namespace

// Runs after the Finish trigger, which must already have stored var and qar. Time and sound stop
// only at the end, after both waits and once the panel is up.
sd::Sequence gameplay::loadlast() {
  co_await sd::wait(1.0f);
  show(start_img);
  transform().set_position_and_rotation(var, qar);
  if (auto* rb = get_component<sd::Rigidbody>()) {
    rb->set_kinematic(true);
    rb->set_kinematic(false);
  }
  // Only the camera in use is hidden, and cam_count tells which; with a value other than 0 or 1
  // neither is hidden, but lastcamera is still shown.
  if (boost::cam_count == 1)
    hide(in_cam);
  else if (boost::cam_count == 0)
    hide(rc_camera);
  show(lastcamera);
  co_await sd::wait(6.0f);
  show(cmplt_panel);
  show_interstitial();
  world().set_listener_volume(0);
  world().set_time_scale(0);
}

// The pressed flags stay set while the car rolls on for the wait, with the canvas hidden until the
// race panel comes up.
sd::Sequence gameplay::loadracelast() {
  press(brk);
  press(lft);
  hide(cnvs);
  co_await sd::wait(4.0f);
  world().set_time_scale(0);
  world().set_listener_volume(0);
  show(race_cmplt);
  show(cnvs);
  show_interstitial();
}

// An end panel waits for its own buttons; pause and resume would let the run go on behind it.
bool gameplay::end_panel_shown() const {
  // A panel that is not wired counts as not shown.
  for (const sd::GameObject* panel : {fail_panel, cmplt_panel, race_cmplt})
    if (panel && panel->active_in_hierarchy()) return true;
  return false;
}

void gameplay::pause() {
  if (end_panel_shown()) return;
  world().set_listener_volume(0);
  world().set_time_scale(0);
  show(pause_panel);
  show_interstitial();
}

void gameplay::resume() {
  if (end_panel_shown()) return;
  hide(pause_panel);
  world().set_time_scale(1);
  // Pausing set the volume to 0, so it is raised again only if the player has sound on, forsound
  // being 1.
  if (mainmanu::forsound == 0)
    world().set_listener_volume(0);
  else if (mainmanu::forsound == 1)
    world().set_listener_volume(1);
}

void gameplay::restart() {
  // The pause and end panels leave the time scale at 0, so it goes back to 1 before the reload.
  world().set_time_scale(1);
  world().load_scene(world().active_scene_index());
}

void gameplay::nxt() {
  world().set_time_scale(1);
  if (mainmanu::levelno >= kLastLevel) {
    world().load_scene(scenes::kMenu);
  } else {
    // The same scene is loaded again for the next level; the level number must be raised first
    // because the scene sets itself up from it.
    ++mainmanu::levelno;
    world().load_scene(world().active_scene_index());
  }
}

void gameplay::home() {
  world().set_time_scale(1);
  world().load_scene(scenes::kMenu);
  if (Ads* ads = Ads::Instance(world())) ads->HideAdmobBannerTop2();
}

void gameplay::reborn() {
  if (run_over_) return;  // the finish holds the car where it crossed
  // The same number picks both the car and its spawn point; if either is null the car stays where
  // it is.
  const int n = mainmanu::forcar;
  sd::GameObject* car = player_car(n);
  sd::GameObject* spawn = spawn_point(n);
  if (!car || !spawn) return;
  car->transform().set_position_and_rotation(spawn->transform().position(), spawn->transform().rotation());
}

}  // namespace game
