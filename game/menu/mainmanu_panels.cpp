// The main, car and exit panels, the sound switch, the outward links and quitting.

#include "game/ads/ads.h"
#include "game/common/scene_ops.h"
#include "game/menu/mainmanu.h"
#include "platform/app/app_config.h"
#include "platform/app/app_services.h"
#include "platform/core/world.h"

namespace game {

using ops::hide;
using ops::play;
using ops::show;

void mainmanu::maintocar() {
  play(btn);
  hide(main_panel);
  show(car_panel);
}

void mainmanu::cartomain() {
  play(btn);
  show(main_panel);
  hide(car_panel);
}

void mainmanu::cartomode() {
  play(btn);
  hide(car_panel);
  show(mode_panel);
}

void mainmanu::maintoexit() {
  world().set_listener_volume(0);
  show(exit_panel);
  hide(main_panel);
  if (Ads* ads = Ads::Instance(world())) ads->ShowInterstitial();
}

void mainmanu::exittomain() {
  if (forsound == 0) world().set_listener_volume(0);
  if (forsound == 1) world().set_listener_volume(1);
  show(main_panel);
  hide(exit_panel);
}

// Every saved value is already on disk (each write is its own transaction), so quitting
// only has to end the frame loop.
void mainmanu::quit() { world().request_quit(); }

void mainmanu::soundoff() {
  forsound = 0;
  hide(off_btn);
  show(on_btn);
  world().set_listener_volume(0);
}

void mainmanu::soundon() {
  forsound = 1;
  show(off_btn);
  hide(on_btn);
  world().set_listener_volume(1);
}

void mainmanu::RateUs() { open_link("rate_url", "STUNTDRIVE_RATE_URL"); }

void mainmanu::PrivecyPolicy() { open_link("privacy_url", "STUNTDRIVE_PRIVACY_URL"); }

// The addresses live in assets/config/links.json; the variable overrides the file.
void mainmanu::open_link(const char* key, const char* env) {
  const sd::ConfigFile links(world().assets_dir(), "links");
  std::string error;
  const std::string address = links.text(key, env, error);
  if (address.empty()) {
    world().console().warn("cannot open the link: " + error);
    return;
  }
  if (auto* app = world().system<sd::AppServices>()) app->open_web_address(address);
}

}  // namespace game
