#pragma once
// The boost meter and its button, the jump ramps that carry the car to a landing point, the
// switch between the chase and the interior camera, and the meter's readout.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace sd {
class Animator;
class AudioSource;
class Button;
class Camera;
class CameraRig;
class CarController;
class GameObject;
class Image;
class PedalButton;
class Text;
class Transform;
}  // namespace sd

namespace game {

class rotate;

class boost : public sd::Component {
 public:
  static int cam_count;  // 0 = chase camera, 1 = interior camera

  int count = 0;  // 1 while the boost fires
  int shootspeedd = 0;  // N along the car's forward axis
  sd::GameObject* cam = nullptr;  // carries the camera animator
  sd::GameObject* flam = nullptr;
  sd::Animator* ani = nullptr;
  sd::Animator* bost_ani = nullptr;
  sd::AudioSource* bost = nullptr;
  sd::Image* img = nullptr;  // its fill is the meter
  sd::Button* bt = nullptr;
  int cc = 0;  // 1 while the meter is armed
  int Speed = 0;   // ramp carry, units per second; also the blend rate at entry and exit
  int speed1 = 0;  // rotation blend rate during the carry
  std::vector<sd::Transform*> Way;   // landing target of level k at k-1
  std::vector<sd::Transform*> Way1;  // second-ramp targets: 0 for level 4, 1 for level 19
  int trig = 0;        // 1 while carried through a ramp volume
  int trig_count = 0;  // 1 once a ramp volume has been left in this scene
  sd::PedalButton* race = nullptr;
  sd::CarController* spd = nullptr;
  sd::GameObject* main_cam = nullptr;  // the ramp camera
  sd::Camera* rc_camera = nullptr;     // the chase camera
  sd::GameObject* in_cam = nullptr;
  sd::GameObject* cam1_btn = nullptr;  // shown with the chase camera
  sd::GameObject* cam2_btn = nullptr;  // shown with the interior camera
  sd::CameraRig* cam_cntrl = nullptr;
  sd::GameObject* bost_txt = nullptr;
  sd::Text* boost_txt = nullptr;
  float boost_float = 0;
  int boost_int = 0;
  game::rotate* r = nullptr;

  void start() override;
  void update() override;
  void on_trigger_enter(sd::Collider& other) override;
  void on_trigger_exit(sd::Collider& other) override;

  // Buttons.
  void pointerdown();
  void poinup();
  void pointerdown1();
  void poinup1();
  void incam();
  void outcam();

  sd::Sequence loaddd();

 private:
  float meter() const;
  void set_meter(float value);
  // The car's landing target for the selected level, or nullptr when the level has none.
  sd::Transform* landing() const;
  sd::Transform* second_landing() const;
  void carry_toward(const sd::Transform& target, float dt);
  void blend_toward(const sd::Transform& target, float factor);
  void show_driving_camera(bool on);
};

}  // namespace game
