#include "game/race/carplayer.h"

#include "platform/scene/registry.h"

namespace game {

int carplayer::carposition = 0;
float carplayer::distance = 0;
float carplayer::distance1 = 0;
float carplayer::distance2 = 0;
float carplayer::distance3 = 0;
float carplayer::distance4 = 0;

SD_COMPONENT(carplayer) {
  f.shared("carposition", &carplayer::carposition);
  f.shared("distance", &carplayer::distance);
  f.shared("distance1", &carplayer::distance1);
  f.shared("distance2", &carplayer::distance2);
  f.shared("distance3", &carplayer::distance3);
  f.shared("distance4", &carplayer::distance4);
}

}  // namespace game
