#pragma once
// The levels-mode intro: the camera flies along its waypoints turning toward the chosen car,
// then hands over to the driving camera, at the last waypoint or when skipped.

#include <vector>

#include "platform/core/component.h"

namespace sd {
class Animator;
class Camera;
class GameObject;
class Transform;
}  // namespace sd

namespace game {

namespace detail {
// A class named start cannot declare start(); its creation step arrives through here.
class creation_step : public sd::Component {
 public:
  void start() final { on_creation(); }

 protected:
  virtual void on_creation() = 0;
};
}  // namespace detail

class start : public detail::creation_step {
 public:
  std::vector<sd::Transform*> Way;
  int count = 0;     // the waypoint the camera heads for
  bool mov = false;  // true while flying
  int Speed = 0;     // world units per second
  float Distance = 0;  // a waypoint is reached this close
  sd::Transform* c1 = nullptr;  // look-at points for cars 1..4
  sd::Transform* c2 = nullptr;
  sd::Transform* c3 = nullptr;
  sd::Transform* c4 = nullptr;
  sd::GameObject* b1 = nullptr;  // companions of cars 1..4
  sd::GameObject* b2 = nullptr;
  sd::GameObject* b3 = nullptr;
  sd::GameObject* b4 = nullptr;
  sd::GameObject* position1 = nullptr;  // hidden when the flight starts
  sd::GameObject* position2 = nullptr;
  sd::GameObject* position3 = nullptr;
  sd::GameObject* position4 = nullptr;
  sd::GameObject* start_sound = nullptr;
  sd::GameObject* game_sound1 = nullptr;  // even levels
  sd::GameObject* game_sound2 = nullptr;  // odd levels
  sd::GameObject* start_cam = nullptr;
  sd::Camera* c = nullptr;  // the driving camera
  sd::GameObject* canvs1 = nullptr;  // intro layer with the skip button
  sd::GameObject* canvs = nullptr;   // driving layer
  sd::Animator* ani1 = nullptr;
  sd::Animator* ani2 = nullptr;

  void update() override;
  void skip();

 protected:
  void on_creation() override;

 private:
  void hand_over();
};

}  // namespace game
