#pragma once
// The boost meter, jump ramps and the driving-camera switch.

#include "platform/core/component.h"

namespace game {

class boost : public sd::Component {
 public:
  static int cam_count;  // 0 = chase camera, 1 = interior camera
};

}  // namespace game
