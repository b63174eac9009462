#pragma once
// The minimap: the track drawn as a flat line through the path points (this object's
// children), the minimap camera and the player's icon kept over the chosen car, and the
// minimap image turned with it.

#include "platform/core/component.h"

namespace sd {
class GameObject;
class LineRenderer;
class Transform;
}  // namespace sd

namespace game {

class path : public sd::Component {
 public:
  static constexpr float kHeight = 4;
  static constexpr float kRaceWidth = 20;
  static constexpr float kLevelsWidth = 10;

  sd::GameObject* player1 = nullptr;  // the four selectable cars
  sd::GameObject* player2 = nullptr;
  sd::GameObject* player3 = nullptr;
  sd::GameObject* player4 = nullptr;
  sd::GameObject* minimap_cam = nullptr;
  sd::GameObject* icone = nullptr;
  sd::GameObject* raw_img = nullptr;

  void start() override;
  void update() override;

 private:
  sd::LineRenderer* linerender = nullptr;
  sd::Transform* TrackPath = nullptr;
};

}  // namespace game
