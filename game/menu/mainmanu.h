#pragma once
// The menu scene's controller: one panel at a time (main, car, mode, level, racing, loading,
// exit), the car carousel, the sound switch, the outward links, purchases and the loading
// sequence that opens the driving scene.

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace sd {
class AudioSource;
class GameObject;
class Image;
class Text;
}  // namespace sd

namespace game {

class mainmanu : public sd::Component {
 public:
  static int forsound;  // 1 = sound on, 0 = off
  static int forcar;    // selected car 1..4
  static int levelno;   // selected level 1..30, 0 = none
  static int formod;    // 1 = numbered levels, 2 = racing
  static int f_mod;     // racing map: 1 mountain, 2 desert, 3 snow

  sd::GameObject* main_panel = nullptr;
  sd::GameObject* car_panel = nullptr;
  sd::GameObject* level_panel = nullptr;
  sd::GameObject* exit_panel = nullptr;
  sd::GameObject* loading_panel = nullptr;
  sd::GameObject* mode_panel = nullptr;
  sd::GameObject* racing_mode = nullptr;
  sd::GameObject* on_btn = nullptr;   // turns the sound on; shown while it is off
  sd::GameObject* off_btn = nullptr;  // turns the sound off; shown while it is on
  sd::GameObject* right1 = nullptr;
  sd::GameObject* right2 = nullptr;
  sd::GameObject* right3 = nullptr;
  sd::GameObject* left1 = nullptr;
  sd::GameObject* left2 = nullptr;
  sd::GameObject* left3 = nullptr;
  sd::GameObject* car1 = nullptr;
  sd::GameObject* car2 = nullptr;
  sd::GameObject* car3 = nullptr;
  sd::GameObject* car4 = nullptr;
  sd::AudioSource* btn = nullptr;  // click
  sd::AudioSource* eng = nullptr;  // played once when loading starts
  float percent = 0;  // loading progress in percent
  int a = 0;          // the whole percent shown
  int b = 0;          // 1 while the loading display runs
  sd::Text* per_txt = nullptr;
  sd::Image* img = nullptr;  // the loading bar
  sd::Text* coin_txt = nullptr;
  sd::GameObject* buy1 = nullptr;  // buy buttons of cars 2, 3, 4
  sd::GameObject* buy2 = nullptr;
  sd::GameObject* buy3 = nullptr;
  sd::GameObject* sorry = nullptr;
  sd::GameObject* purchased = nullptr;
  sd::GameObject* lockimg1 = nullptr;  // lock images of cars 2, 3, 4
  sd::GameObject* lockimg2 = nullptr;
  sd::GameObject* lockimg3 = nullptr;

  void start() override;
  void update() override;

  // Main, car and exit panels.
  void maintocar();
  void cartomain();
  void cartomode();
  void maintoexit();
  void exittomain();
  void quit();
  void soundoff();
  void soundon();
  void RateUs();
  void PrivecyPolicy();

  // Car carousel.
  void rgt1();
  void rgt2();
  void rgt3();
  void lft1();
  void lft2();
  void lft3();

  // Mode, map and level choice.
  void modetolevel();
  void modetorace();
  void modetocar();
  void leveltomode();
  void racingtomode();
  void mountain();
  void desert();
  void snow();
  void level1() { choose_level(1); }
  void level2() { choose_level(2); }
  void level3() { choose_level(3); }
  void level4() { choose_level(4); }
  void level5() { choose_level(5); }
  void level6() { choose_level(6); }
  void level7() { choose_level(7); }
  void level8() { choose_level(8); }
  void level9() { choose_level(9); }
  void level10() { choose_level(10); }
  void level11() { choose_level(11); }
  void level12() { choose_level(12); }
  void level13() { choose_level(13); }
  void level14() { choose_level(14); }
  void level15() { choose_level(15); }
  void level16() { choose_level(16); }
  void level17() { choose_level(17); }
  void level18() { choose_level(18); }
  void level19() { choose_level(19); }
  void level20() { choose_level(20); }
  void level21() { choose_level(21); }
  void level22() { choose_level(22); }
  void level23() { choose_level(23); }
  void level24() { choose_level(24); }
  void level25() { choose_level(25); }
  void level26() { choose_level(26); }
  void level27() { choose_level(27); }
  void level28() { choose_level(28); }
  void level29() { choose_level(29); }
  void level30() { choose_level(30); }

  // Car purchase.
  void unlock1();
  void unlock2();
  void unlock3();
  sd::Sequence loadsorry();
  sd::Sequence loadpurched();

 private:
  struct CarOffer;
  void choose_level(int level);
  void choose_map(int map);
  sd::Sequence loading();
  void progress_display();
  void lock_display(int car);
  void purchase(const CarOffer& offer);
  void open_link(const char* key, const char* env);
};

}  // namespace game
