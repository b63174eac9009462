#pragma once
// The car panel's card: the name of the car the carousel shows and three bars for its top
// speed, acceleration and handling, worked out from the same car table the car drives by.

#include <vector>

#include "platform/core/component.h"
#include "platform/vehicle/car_tuning.h"

namespace sd {
class Image;
class Text;
}  // namespace sd

namespace game {

class carcard : public sd::Component {
 public:
  std::vector<sd::CarTuning> cars;  // car 1 to 4
  sd::Text* title = nullptr;
  sd::Image* speed_bar = nullptr;
  sd::Image* acceleration_bar = nullptr;
  sd::Image* handling_bar = nullptr;
  // What fills a bar.
  float full_speed_kmh = 280;
  float full_acceleration = 8;  // m/s² from the engine alone
  float full_grip = 2;

  void update() override;
};

}  // namespace game
