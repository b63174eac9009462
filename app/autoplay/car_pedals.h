#pragma once
// The player's car in the driving scene as the autopilots reach it: its objects by path, and
// its four pedal buttons pressed the way a driving line asks.

#include <string>
#include <vector>

namespace sd {
class PedalButton;
class World;
struct LinePedals;
}  // namespace sd

namespace app::autoplay {

// "car2/controls/gas" for car 2 and "controls/gas".
std::string car_path(int car, const std::string& rest);

class CarPedals {
 public:
  // Finds car `car`'s gas, brake, left and right pedals; says which is missing, else "".
  std::string find(sd::World& world, int car);
  void press(const sd::LinePedals& p);
  void release();

 private:
  std::vector<sd::PedalButton*> pedals_;  // gas, brake, left, right
};

}  // namespace app::autoplay
