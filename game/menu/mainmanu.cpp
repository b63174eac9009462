#include "game/menu/mainmanu.h"

#include "platform/scene/registry.h"

namespace game {

int mainmanu::forsound = 0;
int mainmanu::forcar = 0;
int mainmanu::levelno = 0;
int mainmanu::formod = 0;
int mainmanu::f_mod = 0;

SD_COMPONENT(mainmanu) {
  f.shared("forsound", &mainmanu::forsound);
  f.shared("forcar", &mainmanu::forcar);
  f.shared("levelno", &mainmanu::levelno);
  f.shared("formod", &mainmanu::formod);
  f.shared("f_mod", &mainmanu::f_mod);
}

}  // namespace game
