#pragma once
// The race start: fifteen seconds of the chosen car's display model under the intro camera,
// then the cut to the race with the chosen car frozen on the start line, "3", "2", "1",
// "GO", the release, and the computer racers set off one second after "GO".

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace sd {
struct Asset;
class Animator;
class Camera;
class GameObject;
class TextMesh;
}  // namespace sd

namespace game {

class car1;
class car2;
class car3;
class car4;

class start1 : public sd::Component {
 public:
  static constexpr float kIntro = 12;       // seconds to `under` hidden
  static constexpr float kToCut = 3;        // then to the cut
  static constexpr float kSoundDelay = 0.5f;  // the volume returns this long after the cut
  static constexpr float kStep = 1;         // between the countdown's steps

  sd::Camera* cam = nullptr;  // the race view
  sd::Animator* ani = nullptr;
  sd::TextMesh* txt = nullptr;  // the countdown
  game::car1* c1 = nullptr;     // the computer racers, disabled until the countdown ends
  game::car2* c2 = nullptr;
  game::car3* c3 = nullptr;
  game::car4* c4 = nullptr;
  sd::GameObject* r_can = nullptr;  // shown at the cut
  sd::GameObject* can = nullptr;    // hidden at once
  sd::GameObject* sp1 = nullptr;    // the start of cars 1..3
  sd::GameObject* sp2 = nullptr;    // the start of car 4
  sd::GameObject* car1 = nullptr;   // the player's cars, each with a rigid body
  sd::GameObject* car2 = nullptr;
  sd::GameObject* car3 = nullptr;
  sd::GameObject* car4 = nullptr;
  sd::GameObject* b1 = nullptr;  // companions of cars 1..4
  sd::GameObject* b2 = nullptr;
  sd::GameObject* b3 = nullptr;
  sd::GameObject* b4 = nullptr;
  sd::Asset* skybox = nullptr;  // the racing sky
  sd::GameObject* heli = nullptr;
  sd::GameObject* under = nullptr;
  sd::GameObject* cam1 = nullptr;  // the intro camera
  sd::GameObject* startcar1 = nullptr;  // display models of cars 1..4
  sd::GameObject* startcar2 = nullptr;
  sd::GameObject* startcar3 = nullptr;
  sd::GameObject* startcar4 = nullptr;
  sd::GameObject* startcar4_body = nullptr;  // where the intro camera looks for car 4

  void start() override;
  void update() override;
  sd::Sequence Ld();

 private:
  sd::GameObject* chosen_car() const;
  void set_frozen(bool frozen);
};

}  // namespace game
