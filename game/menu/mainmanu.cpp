/*
 * Holds the choices made in the menu and keeps its display current. The button handlers write the
 * static selection, which other components such as the race start and the car card read directly,
 * and choosing a level or a map starts the loading sequence. update() shows the coins, advances
 * the loading display once that sequence has set b to 1, and refreshes the locks for the selected
 * car. The registration at the end ties names to the fields and button handlers.
 */
#include "game/menu/mainmanu.h"

#include <string>

#include "game/driving/gameplay.h"
#include "game/state/saved_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_components.h"

namespace game {

// Being static, these outlive the menu component, so the choices are still there after the driving
// scene loads.
int mainmanu::forsound = 0;
int mainmanu::forcar = 0;
int mainmanu::levelno = 0;
int mainmanu::formod = 0;
int mainmanu::f_mod = 0;

// formod and f_mod are not reset here; they keep their last values until a mode or map is chosen.
void mainmanu::start() {
  percent = 1.0f;
  a = 1;
  b = 0;
  forcar = 1;
  levelno = 0;
  // The sound buttons keep whatever the scene starts with.
  if (gameplay::snd) {
    // forsound and the listener volume change as a pair, here as in soundoff() and soundon(),
    // because exittomain() restores the volume from forsound after the exit panel has muted it.
    forsound = 0;
    world().set_listener_volume(0);
  } else {
    forsound = 1;
    world().set_listener_volume(1);
  }
}

void mainmanu::update() {
  // Read afresh each frame, so a purchase shows in the total without any notice.
  if (coin_txt) coin_txt->text = std::to_string(world().prefs().get_int(keys::kCoins));
  if (b == 1) progress_display();
  // rgt1() to rgt3(), lft1() and lft2() change only the car and the arrows and leave the locks to
  // this call.
  lock_display(forcar);
}

SD_COMPONENT(mainmanu) {
  f.shared("forsound", &mainmanu::forsound);
  f.shared("forcar", &mainmanu::forcar);
  f.shared("levelno", &mainmanu::levelno);
  f.shared("formod", &mainmanu::formod);
  f.shared("f_mod", &mainmanu::f_mod);

  f.required("main_panel", &mainmanu::main_panel);
  f.required("car_panel", &mainmanu::car_panel);
  f.required("level_panel", &mainmanu::level_panel);
  f.required("exit_panel", &mainmanu::exit_panel);
  f.required("loading_panel", &mainmanu::loading_panel);
  f.required("mode_panel", &mainmanu::mode_panel);
  f.required("racing_mode", &mainmanu::racing_mode);
  f.required("on_btn", &mainmanu::on_btn);
  f.required("off_btn", &mainmanu::off_btn);
  f.required("right1", &mainmanu::right1);
  f.required("right2", &mainmanu::right2);
  f.required("right3", &mainmanu::right3);
  f.required("left1", &mainmanu::left1);
  f.required("left2", &mainmanu::left2);
  f.required("left3", &mainmanu::left3);
  f.required("car1", &mainmanu::car1);
  f.required("car2", &mainmanu::car2);
  f.required("car3", &mainmanu::car3);
  f.required("car4", &mainmanu::car4);
  f.required("btn", &mainmanu::btn);
  f.required("eng", &mainmanu::eng);
  // start() sets these three itself: 1 percent, 1 shown, and the loading display off.
  f.field("percent", &mainmanu::percent);
  f.field("a", &mainmanu::a);
  f.field("b", &mainmanu::b);
  f.required("per_txt", &mainmanu::per_txt);
  f.required("img", &mainmanu::img);
  f.required("coin_txt", &mainmanu::coin_txt);
  f.required("buy1", &mainmanu::buy1);
  f.required("buy2", &mainmanu::buy2);
  f.required("buy3", &mainmanu::buy3);
  f.required("sorry", &mainmanu::sorry);
  f.required("purchased", &mainmanu::purchased);
  f.required("lockimg1", &mainmanu::lockimg1);
  f.required("lockimg2", &mainmanu::lockimg2);
  f.required("lockimg3", &mainmanu::lockimg3);

  f.handler("maintocar", &mainmanu::maintocar);
  f.handler("cartomain", &mainmanu::cartomain);
  f.handler("cartomode", &mainmanu::cartomode);
  f.handler("maintoexit", &mainmanu::maintoexit);
  f.handler("exittomain", &mainmanu::exittomain);
  f.handler("quit", &mainmanu::quit);
  f.handler("soundoff", &mainmanu::soundoff);
  f.handler("soundon", &mainmanu::soundon);
  f.handler("RateUs", &mainmanu::RateUs);
  f.handler("PrivecyPolicy", &mainmanu::PrivecyPolicy);
  // The numbers follow the arrows, not the cars: rgt1 to rgt3 go from car 1 to 2, 2 to 3 and 3 to
  // 4, while lft1 goes from 3 to 2, lft2 from 2 to 1 and lft3 from 4 to 3.
  f.handler("rgt1", &mainmanu::rgt1);
  f.handler("rgt2", &mainmanu::rgt2);
  f.handler("rgt3", &mainmanu::rgt3);
  f.handler("lft1", &mainmanu::lft1);
  f.handler("lft2", &mainmanu::lft2);
  f.handler("lft3", &mainmanu::lft3);
  f.handler("modetolevel", &mainmanu::modetolevel);
  f.handler("modetorace", &mainmanu::modetorace);
  f.handler("modetocar", &mainmanu::modetocar);
  f.handler("leveltomode", &mainmanu::leveltomode);
  f.handler("racingtomode", &mainmanu::racingtomode);
  f.handler("mountain", &mainmanu::mountain);
  f.handler("desert", &mainmanu::desert);
  f.handler("snow", &mainmanu::snow);
  // Each of these passes its own number to choose_level(), which starts loading at once.
  f.handler("level1", &mainmanu::level1);
  f.handler("level2", &mainmanu::level2);
  f.handler("level3", &mainmanu::level3);
  f.handler("level4", &mainmanu::level4);
  f.handler("level5", &mainmanu::level5);
  f.handler("level6", &mainmanu::level6);
  f.handler("level7", &mainmanu::level7);
  f.handler("level8", &mainmanu::level8);
  f.handler("level9", &mainmanu::level9);
  f.handler("level10", &mainmanu::level10);
  f.handler("level11", &mainmanu::level11);
  f.handler("level12", &mainmanu::level12);
  f.handler("level13", &mainmanu::level13);
  f.handler("level14", &mainmanu::level14);
  f.handler("level15", &mainmanu::level15);
  f.handler("level16", &mainmanu::level16);
  f.handler("level17", &mainmanu::level17);
  f.handler("level18", &mainmanu::level18);
  f.handler("level19", &mainmanu::level19);
  f.handler("level20", &mainmanu::level20);
  f.handler("level21", &mainmanu::level21);
  f.handler("level22", &mainmanu::level22);
  f.handler("level23", &mainmanu::level23);
  f.handler("level24", &mainmanu::level24);
  f.handler("level25", &mainmanu::level25);
  f.handler("level26", &mainmanu::level26);
  f.handler("level27", &mainmanu::level27);
  f.handler("level28", &mainmanu::level28);
  f.handler("level29", &mainmanu::level29);
  f.handler("level30", &mainmanu::level30);
  // Numbered by offer, not by car: unlock1 buys car 2, unlock2 car 3 and unlock3 car 4.
  f.handler("unlock1", &mainmanu::unlock1);
  f.handler("unlock2", &mainmanu::unlock2);
  f.handler("unlock3", &mainmanu::unlock3);
}

}  // namespace game
