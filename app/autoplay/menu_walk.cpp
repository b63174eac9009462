/*
 * Taps through the menu one call at a time, with step_ remembering how far it has come. While
 * another scene is active or a load is pending, a call does nothing and reports no failure.
 */
#include "app/autoplay/menu_walk.h"

#include "app/autoplay/taps.h"
#include "platform/core/world.h"

namespace app::autoplay {

bool MenuWalk::step(sd::World& w, std::string& failure) {
  if (w.active_scene_name() != "mainmanu" || w.load_pending()) return false;
  switch (step_) {
    case 0:
      if (tap(w, "mainmanu.maintocar")) ++step_;
      return false;
    case 1:
      // The carousel starts on car 1; each right arrow moves one car on.
      if (turns_ + 1 >= car_) ++step_;
      else if (tap(w, "mainmanu.rgt", true)) ++turns_;
      else failure = "the car panel has no right arrow to reach car " + std::to_string(car_);
      return false;
    case 2:
      // The next button is tried first; if that tap fails, the car is bought once and a later call
      // tries again.
      if (tap(w, "mainmanu.cartomode")) ++step_;
      else if (!bought_ && tap(w, "mainmanu.unlock", true)) bought_ = true;
      else failure = "car " + std::to_string(car_) + " is locked and the coins do not buy it";
      return false;
    case 3:
      if (tap(w, mode_)) ++step_;
      else failure = "the mode panel has no button " + mode_;
      return false;
    default:
      return true;
  }
}

}  // namespace app::autoplay
