#pragma once
// Circles its object about the vertical through a centre fixed at start, facing the centre:
// the turntable view of a showroom.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sd {
class Transform;
}

namespace game {

class CameraaaRotatee : public sd::Component {
 public:
  sd::Transform* target = nullptr;  // the centre, read once at start
  float speedMod = 2;               // 20 x speedMod degrees per second

  void start() override;
  void update() override;

 private:
  friend struct CameraaaRotatee_fields;
  sd::Vec3 point;
};

}  // namespace game
