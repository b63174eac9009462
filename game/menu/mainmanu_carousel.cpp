// The car carousel: each arrow moves to a neighbouring car, so each handler starts from the
// carousel state of its source car. rgt3 and lft3 touch a few arrows that are already in
// the wanted state; they are kept as they stand.

#include "game/common/scene_ops.h"
#include "game/menu/mainmanu.h"
#include "game/state/saved_keys.h"
#include "platform/core/world.h"

namespace game {

using ops::hide;
using ops::play;
using ops::show;

void mainmanu::rgt1() {
  play(btn);
  forcar = 2;
  hide(car1);
  show(car2);
  hide(right1);
  show(right2);
  show(left2);
}

void mainmanu::rgt2() {
  play(btn);
  forcar = 3;
  hide(car2);
  show(car3);
  hide(right2);
  show(right3);
  show(left1);
  hide(left2);
}

void mainmanu::rgt3() {
  play(btn);
  forcar = 4;
  hide(car3);
  show(car4);
  hide(right2);
  hide(right3);
  hide(left1);
  hide(left2);
  show(left3);
}

void mainmanu::lft1() {
  play(btn);
  forcar = 2;
  hide(car3);
  show(car2);
  hide(left1);
  show(left2);
  hide(right1);
  show(right2);
  hide(right3);
}

void mainmanu::lft2() {
  play(btn);
  forcar = 1;
  hide(car2);
  show(car1);
  hide(left1);
  hide(left2);
  show(right1);
  hide(right2);
}

// Car 3's lock display at once, before the next frame's.
void mainmanu::lft3() {
  hide(buy3);
  hide(lockimg3);
  if (world().prefs().get_int(keys::kCar3) < 1) {
    show(lockimg2);
    show(buy2);
  } else {
    hide(lockimg2);
    hide(buy2);
  }
  play(btn);
  forcar = 3;
  show(car3);
  hide(car4);
  show(left1);
  hide(left3);
  hide(left2);
  hide(right1);
  hide(right2);
  show(right3);
}

}  // namespace game
