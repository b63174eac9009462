#pragma once
// The player's race standings: the distance to the race goal, the position among the five
// cars (shown on the car and published for the finish line) and, in racing mode, which
// computer racer is nearest and how far away, with a cue when that changes.

#include <array>

#include "platform/core/component.h"

namespace sd {
class Animator;
class AudioSource;
class GameObject;
class Text;
class TextMesh;
}  // namespace sd

namespace game {

class carplayer : public sd::Component {
 public:
  static int carposition;  // 1 (leading) to 5
  static float distance;   // to the race goal
  static float distance1;  // to computer racer 1..4
  static float distance2;
  static float distance3;
  static float distance4;

  sd::GameObject* target = nullptr;  // the race goal, the racers' own
  sd::GameObject* ai1 = nullptr;     // the computer racers' cars, in label order
  sd::GameObject* ai2 = nullptr;
  sd::GameObject* ai3 = nullptr;
  sd::GameObject* ai4 = nullptr;
  sd::TextMesh* txt = nullptr;       // the position over the car
  sd::Text* car_distance = nullptr;  // nearest racer and how far
  sd::GameObject* distance_txt = nullptr;
  int d1 = 0;  // rounded distances to ai1..ai4
  int d2 = 0;
  int d3 = 0;
  int d4 = 0;
  int ai1_count = 0;  // 1: the cue plays when that racer becomes the nearest
  int ai2_count = 0;
  int ai3_count = 0;
  int ai4_count = 0;
  sd::Animator* d_ani = nullptr;
  sd::AudioSource* d_sound = nullptr;

  void start() override;
  void update() override;

 private:
  void nearest_racer();
  void cue(int nearest);
};

}  // namespace game
