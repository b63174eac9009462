/*
 * Looks up a car's four pedal buttons in the scene and sets their pressed state from what a
 * driving line asks. find has to succeed before press has an effect, and the buttons stay the
 * scene's own.
 */
#include "app/autoplay/car_pedals.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/vehicle/driving_line.h"
#include "platform/vehicle/pedal_button.h"

namespace app::autoplay {

std::string car_path(int car, const std::string& rest) { return "car" + std::to_string(car) + "/" + rest; }

std::string CarPedals::find(sd::World& world, int car) {
  pedals_.clear();
  for (const char* role : {"gas", "brake", "left", "right"}) {
    sd::GameObject* o = world.find(car_path(car, std::string("controls/") + role));
    sd::PedalButton* pedal = o ? o->get_component<sd::PedalButton>() : nullptr;
    if (!pedal) return "car " + std::to_string(car) + " has no " + role + " pedal";
    pedals_.push_back(pedal);
  }
  return "";
}

void CarPedals::press(const sd::LinePedals& p) {
  // A find that stopped early leaves fewer than four: with no left pedal, gas and brake are stored
  // but press does nothing.
  if (pedals_.size() != 4) return;
  pedals_[0]->pressing = p.gas;
  pedals_[1]->pressing = p.brake;
  pedals_[2]->pressing = p.left;
  pedals_[3]->pressing = p.right;
}

void CarPedals::release() {
  for (sd::PedalButton* p : pedals_) p->pressing = false;
}

}  // namespace app::autoplay
