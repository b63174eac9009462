#pragma once
// The level panel's lock images: hides those of the unlocked levels when the menu starts.

#include <vector>

#include "platform/core/component.h"

namespace game {

class levelimglock : public sd::Component {
 public:
  // Lock images in level order; entry k - 1 lies over the button of level k.
  std::vector<sd::GameObject*> levels;

  void start() override;
  // Hides entries 1 to a - 1; level 1's entry is never touched.
  void unlock(int a);
};

}  // namespace game
