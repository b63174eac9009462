#pragma once
// Keeps its object at a fixed offset from the selected car's target and turns it toward that
// target, late in every frame, after everything else has moved.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"

namespace game {

class camerafollow : public sd::Component {
 public:
  void late_update() override;
  // Places and turns the object once.
  void Refresh();

 private:
  friend struct camerafollow_fields;
  std::vector<sd::Transform*> target;  // element k-1 for car k
  sd::Vec3 offsetPosition;
  sd::Space offsetPositionSpace = sd::Space::Self;
  bool lookAt = true;
};

}  // namespace game
