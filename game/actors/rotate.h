#pragma once
// Spins its object about one of its own axes by a fixed angle every frame. Others start and
// stop it by enabling and disabling the component.

#include "platform/core/component.h"

namespace game {

class rotate : public sd::Component {
 public:
  float rotateSpeed = 2;  // degrees per frame
  bool rotateX = false;
  bool rotateY = false;
  bool rotateZ = false;

  void update() override;

 private:
  void rotateMethod();
};

}  // namespace game
