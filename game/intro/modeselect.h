#pragma once
// Dresses the driving scene at its start: the chosen car, the chosen mode's objects and the
// racing map's textures on two shared materials.

#include "platform/core/component.h"

namespace sd {
struct Asset;
class GameObject;
}  // namespace sd

namespace game {

class modeselect : public sd::Component {
 public:
  sd::GameObject* car1 = nullptr;
  sd::GameObject* car2 = nullptr;
  sd::GameObject* car3 = nullptr;
  sd::GameObject* car4 = nullptr;
  sd::GameObject* m1 = nullptr;  // racing-mode companions of cars 1..4
  sd::GameObject* m2 = nullptr;
  sd::GameObject* m3 = nullptr;
  sd::GameObject* m4 = nullptr;
  sd::GameObject* mode1 = nullptr;  // levels mode
  sd::GameObject* mode2 = nullptr;  // racing mode
  sd::GameObject* start_cam = nullptr;
  sd::GameObject* cover = nullptr;
  sd::Asset* mat1 = nullptr;
  sd::Asset* mat2 = nullptr;
  sd::Asset* g1 = nullptr;  // mountain
  sd::Asset* g2 = nullptr;
  sd::Asset* d1 = nullptr;  // desert
  sd::Asset* d2 = nullptr;
  sd::Asset* s1 = nullptr;  // snow
  sd::Asset* s2 = nullptr;

  void start() override;
  // The car dressing.
  void mth();
};

}  // namespace game
