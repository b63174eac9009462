#include "game/driving/gameplay.h"

#include "platform/scene/registry.h"

namespace game {

bool gameplay::snd = false;
int gameplay::coin_coint = 0;
int gameplay::car_P = 0;

SD_COMPONENT(gameplay) {
  f.shared("snd", &gameplay::snd);
  f.shared("coin_coint", &gameplay::coin_coint);
  f.shared("car_P", &gameplay::car_P);
}

}  // namespace game
