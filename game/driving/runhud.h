#pragma once
// What the driving screen tells the player about the run, beside the rules of the run: the coins
// collected and the time since the start gate, a FINISH banner and sound at the finish, the
// coins banked, the time and the best time on the level-complete panel, why the level failed,
// and a crash and an engine-off sound. The best time of each level is saved (BestTimeN, in
// hundredths of a second). It sits on the player's car beside `gameplay` and sees the same
// contacts; the first finish or failure of a run is the one it tells.

#include "game/common/lap_time.h"
#include "platform/core/component.h"

namespace sd {
class AudioSource;
class CarController;
class Text;
}  // namespace sd

namespace game {

class runhud : public sd::Component {
 public:
  sd::CarController* spd = nullptr;
  sd::Text* coins_txt = nullptr;
  sd::Text* time_txt = nullptr;
  sd::GameObject* finish_banner = nullptr;
  sd::AudioSource* finish_sound = nullptr;
  sd::Text* fail_reason = nullptr;
  sd::Text* banked_txt = nullptr;
  sd::Text* run_time_txt = nullptr;
  sd::Text* best_txt = nullptr;
  sd::AudioSource* crash_sound = nullptr;
  sd::AudioSource* engine_off = nullptr;
  float crash_speed = 35;  // km/h at the contact, or more, sounds a crash

  void start() override;
  void update() override;
  void on_trigger_enter(sd::Collider& other) override;
  void on_collision_enter(sd::Collision& collision) override;

  float run_time() const { return time_; }

 private:
  void finish();
  float time_ = 0;
  bool running_ = false, ended_ = false;
  double last_crash_ = -1;
};

}  // namespace game
