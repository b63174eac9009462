/*
 * Declares the component that runs a drive from its track contacts to its end panels, with its
 * methods spread over several source files. A fail, Finish or finishline trigger calls end_run,
 * which sets run_over_ so that a later one is ignored. A failure shows its panel at once, while
 * the two finishes start a sequence that shows a panel after some seconds and then leaves time and
 * sound stopped. The panels' buttons must therefore put the time scale back before they load a
 * scene. The chosen car and level come from the static values of mainmanu.
 */
#pragma once
// The driving scene's controller on the player's car: level set-up and driving display,
// track triggers and collisions, level and race end, the panels' buttons and respawn.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"

namespace sd {
struct Asset;
class Animator;
class AudioSource;
class Camera;
class CarController;
class GameObject;
class PedalButton;
class TextMesh;
}  // namespace sd

namespace game {

class car1;
class car2;
class car3;
class car4;

class gameplay : public sd::Component {
 public:
  static bool snd;         // true = sound is off, mirrored from mainmanu::forsound
  // Grows by 20 for each coin touched. It is static, so levellock can bank it and runhud can print
  // it without a reference to this component.
  static int coin_coint;   // coins collected in this run
  // Copied from carplayer::carposition when the car enters the finishline trigger, together with
  // car_position.
  static int car_P;        // the player's finishing position in the last race

  sd::GameObject* fail_panel = nullptr;
  sd::GameObject* pause_panel = nullptr;
  sd::GameObject* cmplt_panel = nullptr;
  sd::GameObject* race_cmplt = nullptr;
  // The levels are separate members rather than an array because each is registered under its own
  // name.
  sd::GameObject* level1 = nullptr;
  sd::GameObject* level2 = nullptr;
  sd::GameObject* level3 = nullptr;
  sd::GameObject* level4 = nullptr;
  sd::GameObject* level5 = nullptr;
  sd::GameObject* level6 = nullptr;
  sd::GameObject* level7 = nullptr;
  sd::GameObject* level8 = nullptr;
  sd::GameObject* level9 = nullptr;
  sd::GameObject* level10 = nullptr;
  sd::GameObject* level11 = nullptr;
  sd::GameObject* level12 = nullptr;
  sd::GameObject* level13 = nullptr;
  sd::GameObject* level14 = nullptr;
  sd::GameObject* level15 = nullptr;
  sd::GameObject* level16 = nullptr;
  sd::GameObject* level17 = nullptr;
  sd::GameObject* level18 = nullptr;
  sd::GameObject* level19 = nullptr;
  sd::GameObject* level20 = nullptr;
  sd::GameObject* level21 = nullptr;
  sd::GameObject* level22 = nullptr;
  sd::GameObject* level23 = nullptr;
  sd::GameObject* level24 = nullptr;
  sd::GameObject* level25 = nullptr;
  sd::GameObject* level26 = nullptr;
  sd::GameObject* level27 = nullptr;
  sd::GameObject* level28 = nullptr;
  sd::GameObject* level29 = nullptr;
  sd::GameObject* level30 = nullptr;
  // Besides the player, the finish code presses this pedal by setting its pressing flag; the race
  // end presses lft as well.
  sd::PedalButton* brk = nullptr;
  sd::PedalButton* lft = nullptr;
  sd::GameObject* rc_camera = nullptr;
  sd::GameObject* lastcamera = nullptr;
  sd::GameObject* start_img = nullptr;
  // Written with qar at the Finish trigger and read by loadlast after its first wait, which puts
  // the car back in this pose.
  sd::Vec3 var;  // the car's pose when it entered the finish
  sd::Quat qar;
  sd::GameObject* in_cam = nullptr;
  std::vector<sd::Asset*> skybox1;
  sd::TextMesh* txt = nullptr;
  sd::GameObject* w1 = nullptr;
  sd::GameObject* w2 = nullptr;
  int car_position = 0;
  sd::GameObject* car1 = nullptr;
  sd::GameObject* car2 = nullptr;
  sd::GameObject* car3 = nullptr;
  sd::GameObject* car4 = nullptr;
  sd::GameObject* lst_cam = nullptr;
  sd::GameObject* cnvs = nullptr;
  sd::GameObject* policecar1 = nullptr;
  sd::GameObject* policecar2 = nullptr;
  sd::GameObject* policecar3 = nullptr;
  sd::GameObject* policecar4 = nullptr;
  // Gives the speed at a contact; when it is null the speed counts as 0, so no contact is fast
  // enough for a knock-out.
  sd::CarController* spd = nullptr;
  // The game:: prefix is needed: inside this class the plain names car1 to car4 mean the
  // GameObject members above, not the classes.
  game::car1* c1 = nullptr;
  game::car2* c2 = nullptr;
  game::car3* c3 = nullptr;
  game::car4* c4 = nullptr;
  sd::GameObject* police_cam = nullptr;
  sd::Camera* rcm = nullptr;
  sd::GameObject* brk_img = nullptr;
  sd::TextMesh* spd_txt = nullptr;
  int speeed = 0;
  sd::GameObject* blast1 = nullptr;
  sd::GameObject* blast2 = nullptr;
  sd::GameObject* blast3 = nullptr;
  sd::GameObject* blast4 = nullptr;
  sd::CarController* rc = nullptr;
  int g_count = 0;
  sd::PedalButton* brkbtn = nullptr;
  sd::GameObject* brk_Light = nullptr;
  sd::Animator* spoiler_ani = nullptr;
  int s_up = 0;
  int s_down = 0;
  sd::AudioSource* t1 = nullptr;
  sd::AudioSource* t2 = nullptr;
  sd::AudioSource* coin_sound = nullptr;
  sd::GameObject* sp1 = nullptr;
  sd::GameObject* sp2 = nullptr;
  sd::GameObject* sp3 = nullptr;
  sd::GameObject* sp4 = nullptr;

  void start() override;
  void update() override;
  void on_trigger_enter(sd::Collider& other) override;
  void on_trigger_exit(sd::Collider& other) override;
  void on_collision_enter(sd::Collision& collision) override;
  void on_collision_exit(sd::Collision& collision) override;

  // The level table: sky and level object for mainmanu::levelno.
  void method();

  // Buttons.
  void pause();
  void resume();
  void restart();
  void nxt();
  void home();
  void reborn();

  sd::Sequence loadcar1();
  sd::Sequence loadcar2();
  sd::Sequence loadcar3();
  sd::Sequence loadcar4();
  sd::Sequence loadpolicecam();
  sd::Sequence loadlast();
  sd::Sequence loadracelast();

 private:
  // These lookups take a number that starts at 1, such as mainmanu::forcar, not an array index.
  sd::GameObject* level(int n) const;
  sd::GameObject* player_car(int n) const;
  sd::GameObject* police_car(int n) const;
  sd::GameObject* spawn_point(int n) const;
  sd::GameObject* blast(int n) const;
  // Returned as the base class because the four racers have different types, and the callers only
  // switch them on and off.
  sd::Component* racer(int n) const;
  sd::Sequence loadcar(int n);
  bool knock_out(sd::Collision& collision, float speed);
  void show_interstitial();
  // The run has failed or crossed its finish: nothing on the track may end it again.
  void end_run();
  bool end_panel_shown() const;

  // Once set, reborn does nothing, racers are no longer knocked out and hitting a police car no
  // longer slows time.
  bool run_over_ = false;
};

}  // namespace game
