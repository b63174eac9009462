#pragma once
// The race-complete panel's result: the placement image for the finishing position and its
// prize, paid into the saved coins each time the panel is shown.

#include "platform/core/component.h"

namespace sd {
class GameObject;
}

namespace game {

class racecmplt : public sd::Component {
 public:
  sd::GameObject* img1 = nullptr;  // placement images, positions 1..5
  sd::GameObject* img2 = nullptr;
  sd::GameObject* img3 = nullptr;
  sd::GameObject* img4 = nullptr;
  sd::GameObject* img5 = nullptr;

  // The prize for a finishing position; 0 for anything but 1..5.
  static int prize(int position);

  void on_enable() override;

 private:
  void pay(int coins);
};

}  // namespace game
