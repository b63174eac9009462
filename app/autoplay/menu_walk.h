#pragma once
// The menu's first taps, as a player makes them: the main panel's play button, the car panel's
// right arrow until the car wanted is shown (bought with its buy button when the coins allow),
// the car panel's next button, then the mode panel's button for the mode. One tap a frame.

#include <string>

namespace sd {
class World;
}

namespace app::autoplay {

class MenuWalk {
 public:
  // `mode`: the mode panel's handler, "mainmanu.modetolevel" or "mainmanu.modetorace".
  MenuWalk(int car, std::string mode) : car_(car), mode_(std::move(mode)) {}

  // Taps the next button. True once the mode's own panel is up; `failure` says why the walk
  // cannot go on (a car that cannot be bought, a button missing).
  bool step(sd::World& world, std::string& failure);

 private:
  int car_;
  std::string mode_;
  int step_ = 0;
  int turns_ = 0;
  bool bought_ = false;
};

}  // namespace app::autoplay
